#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

/// Places canvases one after another in a file of memory that the window system reads from in its own time, and
/// knows which of its bytes it may still be reading. The window system handles requests in order: once it has
/// answered a request, it has read every canvas sent before it. A canvas's bytes are free again then.
///
/// Going round the first bytes of the file, canvases are placed where the oldest ones lay, so an answer is
/// needed only twice a round instead of after every canvas: each answer wakes the program that waits for it.
/// A canvas longer than a round starts the next one, at the start of the file.
class SharedRing
{
public:
    /// A ring that goes round the first round bytes of a file of the length in bytes.
    SharedRing(std::size_t round, std::size_t length);

    /// Returns the offset in the file of a new canvas of the length, or -1 where the window system may still be
    /// reading, or the canvas is longer than the file. The canvas counts as placed until the next call.
    std::int64_t place(std::size_t length);

    /// Notes that the canvas last placed went to the window system in requests up to the one numbered
    /// lastRequest. Returns whether to ask for an answer after them now: a later canvas will need it.
    bool sent(std::uint32_t lastRequest);

    /// Notes that the window system has answered the request numbered request (or a later one).
    void answered(std::uint32_t request);

private:
    struct Span {
        std::size_t begin;
        std::size_t end;
        std::uint32_t lastRequest;
    };

    // Which half of a round a canvas ending before the offset reaches into.
    int halfOf(std::size_t end) const { return end > m_round / 2 ? 1 : 0; }

    // The window system has read the span when it has answered its last request or a later one; the numbers
    // go round at 2^32.
    static bool answeredFor(const Span& span, std::uint32_t request)
    {
        return std::int32_t(span.lastRequest - request) <= 0;
    }

    std::size_t m_round;
    std::size_t m_length;
    std::size_t m_next = 0;
    // The canvas last placed, until it is sent.
    Span m_placed{0, 0, 0};
    bool m_hasPlaced = false;
    bool m_wrapped = false;
    int m_lastHalf = -1;
    // Canvases sent and not yet answered for, oldest first.
    std::vector<Span> m_unread;
};

} // namespace platform

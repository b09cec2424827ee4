#include "platform/sharedring.h"

#include <algorithm>

namespace platform {

namespace {

// Canvases start on a cache line of their own.
constexpr std::size_t kAlignment = 64;

} // namespace

SharedRing::SharedRing(std::size_t round, std::size_t length)
    : m_round(std::min(round, length))
    , m_length(length)
{
}

std::int64_t SharedRing::place(std::size_t length)
{
    m_hasPlaced = false;
    if (length == 0 || length > m_length)
        return -1;
    std::size_t begin = m_next;
    const bool wrapped = begin + length > m_round;
    if (wrapped)
        begin = 0;
    const std::size_t end = begin + length;
    const bool unread = std::any_of(m_unread.begin(), m_unread.end(),
                                    [&](const Span& span) { return span.begin < end && begin < span.end; });
    if (unread)
        return -1;
    m_placed = Span{begin, end, 0};
    m_hasPlaced = true;
    m_wrapped = wrapped;
    return std::int64_t(begin);
}

bool SharedRing::sent(std::uint32_t lastRequest)
{
    if (!m_hasPlaced)
        return false;
    m_hasPlaced = false;
    m_placed.lastRequest = lastRequest;
    m_unread.push_back(m_placed);
    m_next = (m_placed.end + kAlignment - 1) / kAlignment * kAlignment;
    // A canvas placed at the start again overwrites the last round's first canvases, which were all sent before
    // the answer asked for when that round reached into the second half; one placed in the second half, the
    // last round's others, sent before the answer asked for at this round's start. A canvas longer than half
    // a round starts a round of its own, and each asks.
    const int half = halfOf(m_placed.end);
    const bool ask = m_wrapped || half != m_lastHalf;
    m_lastHalf = half;
    return ask;
}

void SharedRing::answered(std::uint32_t request)
{
    m_unread.erase(std::remove_if(m_unread.begin(), m_unread.end(),
                                  [&](const Span& span) { return answeredFor(span, request); }),
                   m_unread.end());
}

} // namespace platform

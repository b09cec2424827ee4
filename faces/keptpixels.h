#pragma once

#include "faces/keptuntilexit.h"

#include <QColor>
#include <QHash>
#include <QPainter>
#include <QPoint>
#include <QRect>
#include <QRegion>

#include <functional>
#include <memory>
#include <type_traits>

/// Pixels of one solid-coloured drawing, kept between frames and laid over what is below them exactly as the
/// drawing itself lays them. A clock draws the same outlines and numbers again and again; the toolkit fills
/// each one from its whole outline every time, however little of it shows.
namespace keptpixels {

/// What one drawing gave: for each pixel, how much of it the drawing covers, and the colour that lays.
struct Pixels;

/// Draws the drawing in the given colour on a painter; it must fill with that one solid colour only.
using Paint = std::function<void(QPainter*, const QColor&)>;

/// Gives the columns [from, to) of a box row that the drawing can touch, one stretch or two, and returns
/// how many; the pixels outside them are not looked at.
using Columns = std::function<int(int row, int from[2], int to[2])>;

/// How far beyond a drawing's outline a kept box reaches: antialiasing shades the pixel beside an edge, and
/// one more keeps the drawing clear of the box's rim.
constexpr int kEdge = 2;

/// Returns the box of whole pixels that a drawing within bounds can touch: bounds grown by kEdge; an empty
/// box for bounds far beyond any screen or not numbers at all.
QRect boxAround(const QRectF& bounds);

/// Returns true, with the move in whole device pixels, when the drawing in box (the painter's coordinates)
/// can be kept and its kept pixels laid on this painter look exactly as its own drawing: the box is not
/// too large, and the painter draws into an image of 32-bit pixels, over what is there, moved by whole pixels.
bool laysExactly(QPainter* painter, const QRect& box, QPoint* move);

/// Draws paint into an empty image over box (the painter's coordinates) with the render hints and keeps
/// what it covers; returns nothing when the drawing's pixels cannot be told apart from their coverage.
std::shared_ptr<const Pixels> keep(const QRect& box, const QColor& colour, QPainter::RenderHints hints,
                                   const Paint& paint, const Columns& columns = Columns());

/// Lays the kept pixels on the painter, moved by move, inside its clip only.
void lay(QPainter* painter, const Pixels& pixels, const QPoint& move);

/// Returns where pixels kept over box may be laid on the painter, moved by move, in the coordinates of the
/// image it draws into (see laysExactly): inside the image and the painter's clips.
QRegion layable(QPainter* painter, const QRect& box, const QPoint& move);

/// Returns what source-over gives for a premultiplied pixel laid over another, with the toolkit's own
/// rounding, so that a laid pixel equals the one the toolkit's own drawing gives.
inline quint32 laidOver(quint32 source, quint32 below)
{
    const quint32 alpha = source >> 24;
    if (alpha == 255)
        return source;
    const quint32 rest = 255 - alpha;
    quint32 redBlue = (below & 0xff00ff) * rest;
    redBlue = ((redBlue + ((redBlue >> 8) & 0xff00ff) + 0x800080) >> 8) & 0xff00ff;
    quint32 alphaGreen = ((below >> 8) & 0xff00ff) * rest;
    alphaGreen = (alphaGreen + ((alphaGreen >> 8) & 0xff00ff) + 0x800080) & 0xff00ff00;
    return source + (alphaGreen | redBlue);
}

/// Returns how many bytes the kept pixels take.
qint64 bytesOf(const Pixels& pixels);

/// What a table of kept drawings holds for one drawing: how often it was asked for, and its pixels once kept.
template <typename Value>
struct KeptOf
{
    int asks = 0;
    std::shared_ptr<const Value> pixels;
};

/// Returns the bytes the kept drawings named by keys of this type hold.
template <typename Key>
qint64& keptBytes()
{
    static qint64 bytes = 0;
    return bytes;
}

/// Returns the pixels kept for the drawing that key names, or nothing, and the drawing is drawn itself. The
/// pixels are kept (by make, which returns a shared pointer to them, whose size bytesOf tells) the second
/// time the drawing is asked for, so that a drawing shown once (the time of day, a first frame) costs no
/// more, or the first time where atFirstAsk says it will be asked for again; a table that would hold more
/// drawings or bytes is emptied.
template <typename Key, typename Make,
          typename Value = std::remove_const_t<typename std::invoke_result_t<Make>::element_type>>
std::shared_ptr<const Value> keptOnSecondAsk(const Key& key, int drawings, qint64 bytes, Make make,
                                             bool atFirstAsk = false)
{
    using Kept = KeptOf<Value>;
    QHash<Key, Kept>& kept = keptUntilExit<Key, Kept>();
    qint64& held = keptBytes<Key>();
    if (kept.isEmpty())
        held = 0;
    auto found = kept.find(key);
    if (found == kept.end()) {
        if (kept.size() >= drawings) {
            kept.clear();
            held = 0;
        }
        found = kept.insert(key, Kept{1, nullptr});
        if (!atFirstAsk)
            return nullptr;
    }
    if (found->asks == 1) {
        // A drawing whose pixels cannot be kept is not tried again.
        found->asks = 2;
        const auto pixels = make();
        if (!pixels)
            return nullptr;
        const qint64 size = bytesOf(*pixels);
        if (held + size > bytes) {
            kept.clear();
            held = 0;
            found = kept.insert(key, Kept{2, nullptr});
        }
        found->pixels = pixels;
        held += size;
    }
    return found->pixels;
}

} // namespace keptpixels

#include "faces/gaugeparts.h"

#include "faces/exacttext.h"
#include "faces/keptuntilexit.h"
#include "faces/sectorarc.h"
#include "faces/textdrawing.h"

#include <QPaintDevice>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace gaugeparts {

namespace {

constexpr double kQuarter = 90.0;
// Antialiased edges shade the pixel beside them.
constexpr double kEdge = 1.0;

constexpr int kSectors = 60;
// The sector boundary at 12 o'clock, counted from 3 o'clock.
constexpr int kTwelveOClock = 15;

} // namespace

TextLayout TextLayout::of(const QFont& font, bool shadow, const QPaintDevice* device)
{
    return {font, device ? device->logicalDpiX() : 0, device ? device->logicalDpiY() : 0, shadow};
}

namespace {

// A label or number in its place, laid out with its font, resolution and shadow.
struct TextKey
{
    TextLayout layout;
    quint64 place[4];
    int flags;
    QString text;

    bool operator==(const TextKey& other) const
    {
        return std::equal(std::begin(place), std::end(place), std::begin(other.place)) && flags == other.flags
            && text == other.text && layout == other.layout;
    }
};

uint qHash(const TextKey& key, uint seed = 0)
{
    return ::qHash(key.text, seed) ^ qHashBits(key.place, sizeof key.place, seed)
        ^ ::qHash((key.layout.dpiY << 16) ^ key.layout.dpiX ^ (key.flags << 8) ^ int(key.layout.shadow), seed);
}

} // namespace

QVector<QtVisual::Part> textParts(const QFont& font, const QPaintDevice* device, const QRectF& place, int flags,
                                  const QString& text, bool shadow)
{
    // A bar face's six labels are laid out every frame, and a gauge's numbers and an abacus's labels come
    // round: a label's glyphs are laid out once, for every label of a day's seconds, minutes and hours.
    constexpr int kKept = 256;
    const TextKey key{TextLayout::of(font, shadow, device),
                      {exactBits(place.x()), exactBits(place.y()), exactBits(place.width()), exactBits(place.height())},
                      flags,
                      text};
    return keptValue(key, kKept, [&] {
        QVector<QtVisual::Part> parts = textdrawing::lineParts(font, device, place, flags, text, shadow);
        while (parts.size() < kTextSlots)
            parts.append({QRectF(), QString()});
        return parts;
    });
}

QVector<QtVisual::Part> quarterParts(const QRectF& square, double span)
{
    const QPointF centre = square.center();
    const double halfWidth = 0.5 * square.width();
    const double halfHeight = 0.5 * square.height();
    // Clockwise from 12 o'clock: upper right, lower right, lower left, upper left.
    const QRectF quarters[4] = {
        QRectF(centre.x(), square.top(), halfWidth, halfHeight),
        QRectF(centre.x(), centre.y(), halfWidth, halfHeight),
        QRectF(square.left(), centre.y(), halfWidth, halfHeight),
        QRectF(square.left(), square.top(), halfWidth, halfHeight),
    };
    QVector<QtVisual::Part> parts;
    for (int q = 0; q < 4; ++q) {
        const double filled = qBound(0.0, span - q * kQuarter, kQuarter);
        parts.append({quarters[q], exactText(filled)});
    }
    return parts;
}

QVector<QtVisual::Part> sectorParts(const QRectF& square, double innerRadius, int rings, double span)
{
    // Most pieces are empty or filled whole: they share one text each.
    static const QString empty = QStringLiteral("empty");
    static const QString whole = QStringLiteral("whole");
    const QPointF centre = square.center();
    const double outerRadius = 0.5 * square.width();
    const double filled = sectorarc::snapped(span);
    QVector<QtVisual::Part> parts;
    if (!(outerRadius > innerRadius && innerRadius >= 0 && rings > 0)) {
        // A gauge too small for its ring, which is drawn turned inside out: each piece is all of it.
        const double reach = qMax(std::abs(outerRadius), std::abs(innerRadius));
        const QRectF all(centre.x() - reach, centre.y() - reach, 2 * reach, 2 * reach);
        for (int k = 0; k < kSectors * qMax(rings, 1); ++k)
            parts.append({all, exactText(filled)});
        return parts;
    }
    const double ringWidth = (outerRadius - innerRadius) / rings;
    parts.reserve(kSectors * rings);
    for (int i = 0; i < kSectors; ++i) {
        const double low = i * sectorarc::kSectorDegrees;
        const double high = low + sectorarc::kSectorDegrees;
        const QString text = filled <= low ? empty : filled >= high ? whole : exactText(filled);
        // Clockwise from 12 o'clock, where the arcs go counter-clockwise from 3.
        const QPointF first = sectorarc::boundaryPoint(kTwelveOClock - i);
        const QPointF last = sectorarc::boundaryPoint(kTwelveOClock - i - 1);
        for (int ring = 0; ring < rings; ++ring) {
            const double near = innerRadius + ring * ringWidth;
            const double far = near + ringWidth;
            // No sector reaches across 12, 3, 6 or 9 o'clock: its corners bound it.
            const double xs[4] = {near * first.x(), far * first.x(), near * last.x(), far * last.x()};
            const double ys[4] = {near * first.y(), far * first.y(), near * last.y(), far * last.y()};
            const auto [left, right] = std::minmax({xs[0], xs[1], xs[2], xs[3]});
            const auto [top, bottom] = std::minmax({ys[0], ys[1], ys[2], ys[3]});
            parts.append({QRectF(centre.x() + left, centre.y() + top, right - left, bottom - top), text});
        }
    }
    return parts;
}

QVector<QtVisual::Part> bandParts(const QRectF& extent, int bands, double filledLeft, double filledRight,
                                  const QString& look)
{
    QVector<QtVisual::Part> parts;
    parts.reserve(bands);
    // Most bands are empty or filled whole: they share one text each.
    const QString empty = look + QLatin1Char('|');
    const QString whole = empty + QLatin1Char('=');
    const double width = extent.width() / bands;
    for (int b = 0; b < bands; ++b) {
        const QRectF band(extent.left() + b * width, extent.top(), width, extent.height());
        const double low = qMax(filledLeft, band.left() - kEdge);
        const double high = qMin(filledRight, band.right() + kEdge);
        if (low >= high)
            parts.append({band, empty});
        else if (low == band.left() - kEdge && high == band.right() + kEdge)
            parts.append({band, whole});
        else
            parts.append({band, empty + exactText({low, high})});
    }
    return parts;
}

} // namespace gaugeparts

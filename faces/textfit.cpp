#include "faces/textfit.h"

#include "faces/digitswap.h"
#include "faces/exacttext.h"
#include "faces/keptuntilexit.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPaintDevice>
#include <QHash>
#include <QRawFont>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace textfit {

namespace {

constexpr qreal kMarginShare = 0.01; // of the place's width and height, on each side
constexpr qreal kMinMargin = 1.0;    // pixels
// Glyph boxes are whole pixels placed at fractional positions: an overhang
// below one pixel is rounding, not a cut glyph.
constexpr qreal kSlack = 1.0;
constexpr qreal kMinPixelSize = 1.0;
constexpr qreal kDefaultDpi = 96.0;
constexpr qreal kPointsPerInch = 72.0;
// Hinting keeps glyph sizes from following the font size exactly: the size is
// measured again after each step and shrunk a little further if need be.
constexpr int kSteps = 6;
constexpr qreal kExtraShrink = 0.98;
// drawText lays a line out without wrapping and draws only the text before this character.
constexpr qreal kUnboundedWidth = 0x01000000;
constexpr ushort kLengthVariantSeparator = 0x9c;

QFontMetricsF metricsOf(const QFont& font, const QPaintDevice* device)
{
    // QFontMetricsF only reads the device's resolution.
    return device ? QFontMetricsF(font, const_cast<QPaintDevice*>(device)) : QFontMetricsF(font);
}

qreal dpiOf(const QPaintDevice* device)
{
    return device && device->logicalDpiY() > 0 ? device->logicalDpiY() : kDefaultDpi;
}

qreal pixelSizeOf(const QFont& font, const QPaintDevice* device)
{
    if (font.pixelSize() > 0)
        return font.pixelSize();
    return font.pointSizeF() * dpiOf(device) / kPointsPerInch;
}

// The font at the given pixel size, in the unit it came in; a pixel font only
// takes whole sizes, rounded down so that it never grows.
QFont resized(const QFont& font, qreal pixels, const QPaintDevice* device)
{
    QFont result = font;
    if (font.pixelSize() > 0)
        result.setPixelSize(qMax(1, int(std::floor(pixels))));
    else
        result.setPointSizeF(pixels * kPointsPerInch / dpiOf(device));
    return result;
}

bool tooLarge(const QRectF& ink, const QRectF& room)
{
    return ink.width() > room.width() || ink.height() > room.height();
}

// The shift along one axis that brings [low, high] inside [roomLow, roomHigh].
qreal shiftInto(qreal low, qreal high, qreal roomLow, qreal roomHigh)
{
    if (low < roomLow)
        return roomLow - low;
    if (high > roomHigh)
        return roomHigh - high;
    return 0.0;
}

} // namespace

QVector<QGlyphRun> glyphRunsOf(const QFont& font, const QPaintDevice* device, const QRectF& rect, int flags,
                               const QString& text)
{
    // The text as drawText prepares it: its first length variant, tabs and returns as spaces, each
    // newline a line break.
    QString prepared = text.left(text.indexOf(QChar(kLengthVariantSeparator)));
    for (QChar& c : prepared) {
        if (c == QLatin1Char('\r') || c == QLatin1Char('\t'))
            c = QLatin1Char(' ');
        else if (c == QLatin1Char('\n'))
            c = QChar::LineSeparator;
    }
    QTextLayout layout(prepared, font, const_cast<QPaintDevice*>(device));
    layout.setCacheEnabled(true);
    const qreal leading = metricsOf(font, device).leading();
    qreal height = -leading;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(kUnboundedWidth);
        height = std::ceil(height + leading);
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();

    // Lines are aligned one by one by their advance, the block as a whole vertically.
    qreal top = rect.top();
    if (flags & Qt::AlignBottom)
        top += rect.height() - height;
    else if (flags & Qt::AlignVCenter)
        top += 0.5 * (rect.height() - height);
    QVector<QGlyphRun> runs;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        qreal left = rect.left();
        if (flags & Qt::AlignRight)
            left += rect.width() - line.horizontalAdvance();
        else if (flags & Qt::AlignHCenter)
            left += 0.5 * (rect.width() - line.horizontalAdvance());
        for (QGlyphRun run : line.glyphRuns()) {
            QVector<QPointF> positions = run.positions();
            for (QPointF& position : positions)
                position += QPointF(left, top);
            run.setPositions(positions);
            runs.append(run);
        }
    }
    return runs;
}

namespace {

// The bounding box of the runs' glyphs; missing receives how many are the font's box for a missing glyph.
QRectF inkOfRuns(const QVector<QGlyphRun>& runs, int* missing)
{
    QRectF ink;
    int lacking = 0;
    for (const QGlyphRun& run : runs) {
        const QRawFont raw = run.rawFont();
        const QVector<quint32> glyphs = run.glyphIndexes();
        const QVector<QPointF> positions = run.positions();
        for (int g = 0; g < glyphs.size(); ++g) {
            // Glyph 0 is every font's box for a character it lacks.
            if (glyphs[g] == 0)
                ++lacking;
            const QRectF box = raw.boundingRect(glyphs[g]);
            if (!box.isEmpty())
                ink |= box.translated(positions[g]);
        }
    }
    if (missing)
        *missing = lacking;
    return ink;
}

} // namespace

QVector<Glyph> glyphsOf(const QVector<QGlyphRun>& runs)
{
    QVector<Glyph> glyphs;
    for (const QGlyphRun& run : runs) {
        const QRawFont raw = run.rawFont();
        const QVector<quint32> indexes = run.glyphIndexes();
        const QVector<QPointF> positions = run.positions();
        for (int g = 0; g < indexes.size(); ++g)
            glyphs.append({indexes[g], positions[g], raw.boundingRect(indexes[g]).translated(positions[g])});
    }
    return glyphs;
}

QRectF inkOf(const QFont& font, const QPaintDevice* device, const QRectF& rect, int flags, const QString& text,
             int* missingGlyphs)
{
    return inkOfRuns(glyphRunsOf(font, device, rect, flags, text), missingGlyphs);
}

namespace {

Line fitOnce(const QFont& font, const QPaintDevice* device, const QRectF& place, int flags, const QString& text)
{
    Line line{font, place, QRectF(), false, {}, {}};
    if (text.isEmpty())
        return line;
    int missing = 0;
    // Laying the line out is most of the cost: the runs that measure it are kept to draw it.
    line.runs = glyphRunsOf(font, device, place, flags, text);
    line.ink = inkOfRuns(line.runs, &missing);
    if (missing > 0 && font.style() != QFont::StyleNormal) {
        // The toolkit falls back to other families in the same style only:
        // an Arabic date in an italic font finds an oblique face without
        // Arabic, though the upright face of the same family has it.
        QFont upright = font;
        upright.setStyle(QFont::StyleNormal);
        int uprightMissing = 0;
        QVector<QGlyphRun> uprightRuns = glyphRunsOf(upright, device, place, flags, text);
        const QRectF uprightInk = inkOfRuns(uprightRuns, &uprightMissing);
        if (uprightMissing < missing) {
            line.font = upright;
            line.ink = uprightInk;
            line.runs = uprightRuns;
            line.changed = true;
        }
    }
    if (line.ink.isEmpty() || place.adjusted(-kSlack, -kSlack, kSlack, kSlack).contains(line.ink))
        return line;

    const qreal marginX = qMax(kMinMargin, kMarginShare * place.width());
    const qreal marginY = qMax(kMinMargin, kMarginShare * place.height());
    const QRectF room = place.adjusted(marginX, marginY, -marginX, -marginY);
    if (room.width() <= 0 || room.height() <= 0)
        return line;

    const QFont chosen = line.font;
    QFont fitted = chosen;
    QRectF ink = line.ink;
    for (int step = 0; step < kSteps && tooLarge(ink, room); ++step) {
        qreal share = qMin(room.width() / ink.width(), room.height() / ink.height());
        if (step > 0)
            share *= kExtraShrink;
        const qreal pixels = pixelSizeOf(fitted, device) * share;
        if (pixels < kMinPixelSize)
            return line;
        fitted = resized(chosen, pixels, device);
        ink = inkOf(fitted, device, place, flags, text);
        if (ink.isEmpty())
            return line;
    }

    const qreal dx = shiftInto(ink.left(), ink.right(), room.left(), room.right());
    const qreal dy = shiftInto(ink.top(), ink.bottom(), room.top(), room.bottom());
    line.font = fitted;
    line.rect = place.translated(dx, dy);
    line.ink = ink.translated(dx, dy);
    line.runs = glyphRunsOf(line.font, device, line.rect, flags, text);
    line.changed = true;
    return line;
}

// What a line is fitted from: two keys are equal only when every input is, the place's
// coordinates bit for bit.
struct LineKey
{
    QFont font;
    int dpiX = 0;
    int dpiY = 0;
    quint64 place[4] = {};
    int flags = 0;
    QString text;

    bool operator==(const LineKey& other) const
    {
        return dpiX == other.dpiX && dpiY == other.dpiY && flags == other.flags
            && std::equal(std::begin(place), std::end(place), std::begin(other.place)) && text == other.text
            && font == other.font;
    }
};

// A line laid out afresh and the text it was laid out for.
struct LaidLine
{
    QString text;
    Line line;
};

uint qHash(const LineKey& key, uint seed = 0)
{
    return ::qHash(key.text, seed) ^ ::qHash(key.font, seed) ^ qHashBits(key.place, sizeof key.place, seed)
        ^ ::qHash(key.dpiX, seed) ^ ::qHash((key.dpiY << 16) ^ key.flags, seed);
}

} // namespace

Line fit(const QFont& font, const QPaintDevice* device, const QRectF& place, int flags, const QString& text)
{
    // A running clock fits the same lines again and again, once to learn where
    // a line goes and once to draw it, a date for a whole day, and a gauge's
    // number every minute or hour: laying out and measuring glyphs costs more
    // than drawing them, so recent answers are kept. Room for the six gauges'
    // numbers of an hour (sixty seconds, sixty minutes and the rest), so that
    // the seconds' numbers are still there when they come round again.
    constexpr int kKept = 256;
    const LineKey key{font,
                      device ? device->logicalDpiX() : 0,
                      device ? device->logicalDpiY() : 0,
                      {exactBits(place.x()), exactBits(place.y()), exactBits(place.width()), exactBits(place.height())},
                      flags,
                      text};
    return keptValue(key, kKept, [&] {
        // The line last laid out afresh in this place: a time whose digits alone changed is made from it.
        constexpr int kPlaces = 64;
        QHash<LineKey, LaidLine>& laid = keptUntilExit<LineKey, LaidLine>();
        LineKey placeKey = key;
        placeKey.text.clear();
        const auto last = laid.constFind(placeKey);
        if (last != laid.constEnd()) {
            const QRectF room = place.adjusted(-kSlack, -kSlack, kSlack, kSlack);
            if (std::optional<Line> line = digitswap::swapped(last->line, last->text, text, device, room))
                return *line;
        }
        Line line = fitOnce(font, device, place, flags, text);
        line.glyphs = glyphsOf(line.runs);
        if (laid.size() >= kPlaces)
            laid.clear();
        laid.insert(placeKey, {text, line});
        return line;
    });
}

} // namespace textfit

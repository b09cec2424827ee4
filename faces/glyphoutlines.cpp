#include "faces/glyphoutlines.h"

#include "faces/exacttext.h"
#include "faces/keptpixels.h"
#include "faces/keptuntilexit.h"

#include <QPainter>

#include <cmath>

namespace glyphoutlines {

namespace {

// The toolkit keeps glyphs up to this size as pictures and draws larger ones as outlines.
constexpr qreal kLargestPictureGlyph = 64.0;
// Outlines kept: the digits and letters of every line a face shows, at a few sizes.
constexpr int kKept = 512;

struct GlyphKey
{
    QRawFont font;
    quint32 glyph = 0;

    bool operator==(const GlyphKey& other) const { return glyph == other.glyph && font == other.font; }
};

uint qHash(const GlyphKey& key, uint seed = 0)
{
    return ::qHash(key.font, seed) ^ ::qHash(key.glyph, seed);
}

QPainterPath outlineOf(const QRawFont& font, quint32 glyph)
{
    return keptValue(GlyphKey{font, glyph}, kKept, [&] { return font.pathForGlyph(glyph); });
}

// A line's glyphs as filled: font, glyphs, places bit for bit, colour and render hints.
struct FilledKey
{
    QRawFont font;
    QVector<quint32> glyphs;
    QVector<quint64> places;
    quint64 colour = 0;
    int hints = 0;

    bool operator==(const FilledKey& other) const
    {
        return colour == other.colour && hints == other.hints && glyphs == other.glyphs && places == other.places
            && font == other.font;
    }
};

uint qHash(const FilledKey& key, uint seed = 0)
{
    return ::qHash(key.font, seed) ^ ::qHash(key.glyphs, seed) ^ ::qHash(key.places, seed)
        ^ ::qHash(key.colour, seed) ^ ::qHash(key.hints, seed);
}

// Lines whose pixels are kept: a gauge's numbers and labels of an hour, at most so many bytes.
constexpr int kKeptLines = 256;
constexpr qint64 kKeptLineBytes = qint64(8) << 20;

// Lays the line's pixels kept from an earlier fill, when they lay exactly as the fill does.
bool laidFromKept(QPainter* painter, const FilledKey& key, const QPainterPath& path)
{
    QPoint move;
    const QBrush brush = painter->pen().brush();
    const QRect box = keptpixels::boxAround(path.controlPointRect());
    if (brush.style() != Qt::SolidPattern || !keptpixels::laysExactly(painter, box, &move))
        return false;
    const auto make = [&] {
        const auto paint = [&](QPainter* into, const QColor& colour) { into->fillPath(path, colour); };
        return keptpixels::keep(box, brush.color(), painter->renderHints(), paint);
    };
    // Glyphs drawn again in part are a clock's turning digits, and those beside them: they come back.
    const auto kept = keptpixels::keptOnSecondAsk(key, kKeptLines, kKeptLineBytes, make, painter->hasClipping());
    if (!kept)
        return false;
    keptpixels::lay(painter, *kept, move);
    return true;
}

// Glyphs that shade no pixel in common, filled one after the other, give the pixels of their outlines filled
// as one path: each cluster of glyphs whose pixels may touch is filled, and kept, on its own. A turning second
// then finds its digit's pixels kept although the digits beside it, which its edge may reach, changed.
struct Cluster
{
    QPainterPath path;
    QRect pixels;
    QVector<quint32> glyphs;
    QVector<quint64> places;
};

// Adds a glyph to the clusters, joining it with every cluster whose pixels its own may touch.
void addGlyph(QVector<Cluster>& clusters, Cluster glyph)
{
    for (int c = clusters.size() - 1; c >= 0; --c) {
        const Cluster& other = clusters[c];
        if (!other.pixels.intersects(glyph.pixels))
            continue;
        // Joined in the line's order, so that the same glyphs in the same places make the same key.
        Cluster joined = other;
        joined.path.addPath(glyph.path);
        joined.pixels |= glyph.pixels;
        joined.glyphs += glyph.glyphs;
        joined.places += glyph.places;
        glyph = joined;
        clusters.remove(c);
    }
    clusters.append(glyph);
}

// The toolkit places glyphs in whole 64ths of a pixel, dropping the rest of a position towards zero.
qreal toolkitPlace(qreal position)
{
    return int(position * 64.0) / 64.0;
}

} // namespace

bool drawnAsOutlines(const QRawFont& font, const QTransform& transform)
{
    if (!font.isValid() || transform.type() >= QTransform::TxProject)
        return false;
    const qreal pixels = font.pixelSize() * std::sqrt(std::abs(transform.determinant()));
    return pixels > kLargestPictureGlyph;
}

bool draw(QPainter* painter, const QRawFont& font, const QVector<quint32>& glyphs, const QVector<QPointF>& positions,
          const QFont& requested)
{
    const QTransform toDevice = painter->deviceTransform();
    QVector<Cluster> clusters;
    for (int g = 0; g < glyphs.size() && g < positions.size(); ++g) {
        const QPainterPath outline = outlineOf(font, glyphs[g]);
        if (outline.isEmpty()) {
            if (!font.boundingRect(glyphs[g]).isEmpty())
                return false;
            continue;
        }
        const QPointF place(toolkitPlace(positions[g].x()), toolkitPlace(positions[g].y()));
        Cluster glyph;
        glyph.path = outline.translated(place);
        glyph.path.setFillRule(Qt::WindingFill);
        // The control points hold the outline: no pixel outside their box is shaded.
        glyph.pixels = toDevice.mapRect(glyph.path.controlPointRect()).toAlignedRect();
        glyph.glyphs << glyphs[g];
        glyph.places << exactBits(place.x()) << exactBits(place.y());
        addGlyph(clusters, glyph);
    }
    if (clusters.isEmpty())
        return true;
    // As the toolkit fills glyph outlines: antialiased when text is, unless the font asks for none.
    const bool wasAntialiased = painter->testRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::Antialiasing,
                           wasAntialiased
                               || (painter->testRenderHint(QPainter::TextAntialiasing)
                                   && !(requested.styleStrategy() & QFont::NoAntialias)));
    const quint64 colour = quint64(painter->pen().color().rgba64());
    const int hints = int(painter->renderHints());
    for (const Cluster& cluster : qAsConst(clusters)) {
        const FilledKey key{font, cluster.glyphs, cluster.places, colour, hints};
        if (!laidFromKept(painter, key, cluster.path))
            painter->fillPath(cluster.path, painter->pen().brush());
    }
    painter->setRenderHint(QPainter::Antialiasing, wasAntialiased);
    return true;
}

} // namespace glyphoutlines

#include "faces/glyphoutlines.h"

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
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    for (int g = 0; g < glyphs.size() && g < positions.size(); ++g) {
        const QPainterPath outline = outlineOf(font, glyphs[g]);
        if (outline.isEmpty()) {
            if (!font.boundingRect(glyphs[g]).isEmpty())
                return false;
            continue;
        }
        path.addPath(outline.translated(toolkitPlace(positions[g].x()), toolkitPlace(positions[g].y())));
    }
    if (path.isEmpty())
        return true;
    // As the toolkit fills glyph outlines: antialiased when text is, unless the font asks for none.
    const bool wasAntialiased = painter->testRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::Antialiasing,
                           wasAntialiased
                               || (painter->testRenderHint(QPainter::TextAntialiasing)
                                   && !(requested.styleStrategy() & QFont::NoAntialias)));
    painter->fillPath(path, painter->pen().brush());
    painter->setRenderHint(QPainter::Antialiasing, wasAntialiased);
    return true;
}

} // namespace glyphoutlines

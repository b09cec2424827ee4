#include "faces/textdrawing.h"

#include "faces/exacttext.h"
#include "faces/glyphoutlines.h"
#include "faces/textfit.h"
#include "faces/textshadow.h"

#include <QPaintEngine>
#include <QPainter>
#include <QRegion>

namespace textdrawing {

namespace {

// Antialiased glyph edges may touch the pixel around their box.
constexpr qreal kEdge = 1.0;

// Whether each glyph can be drawn, and so left out, on its own: its pixels then
// depend on no other glyph of the line.
bool glyphsStandAlone(const QFont& font, bool shadow)
{
    return !shadow && !font.underline() && !font.overline() && !font.strikeOut();
}

// Glyph by glyph pays on an image only; a device that keeps what is drawn
// (a printer, a recording) gets the text as text.
bool drawsPixels(QPainter* painter)
{
    const QPaintEngine* engine = painter->paintEngine();
    return engine && engine->type() == QPaintEngine::Raster;
}

// Draws the glyphs of the line that may show through the painter's clip. Glyphs
// this large are filled outlines: leaving out the ones that cannot show is most
// of what a turning second costs, and large ones come from outlines kept between
// frames. Every glyph that reaches into the clip is drawn as a whole frame draws
// it, so the pixels there come out the same.
void drawGlyphs(QPainter* painter, const textfit::Line& line)
{
    const bool clipped = painter->hasClipping();
    const QRegion clip = clipped ? painter->clipRegion() : QRegion();
    const qreal reach = kEdge + 1.0;
    // The line's glyphs, run after run, with the boxes measured when it was fitted.
    int first = 0;
    for (const QGlyphRun& run : line.runs) {
        const QVector<quint32> glyphs = run.glyphIndexes();
        const QVector<QPointF> positions = run.positions();
        QVector<quint32> shownGlyphs;
        QVector<QPointF> shownPositions;
        for (int g = 0; g < glyphs.size(); ++g) {
            const int index = first + g;
            const QRectF ink = index < line.glyphs.size() ? line.glyphs[index].ink : QRectF();
            if (clipped && (ink.isEmpty() || !clip.intersects(ink.adjusted(-reach, -reach, reach, reach).toAlignedRect())))
                continue;
            shownGlyphs.append(glyphs[g]);
            shownPositions.append(positions[g]);
        }
        first += glyphs.size();
        if (shownGlyphs.isEmpty())
            continue;
        const QRawFont raw = run.rawFont();
        if (glyphoutlines::drawnAsOutlines(raw, painter->transform())
            && glyphoutlines::draw(painter, raw, shownGlyphs, shownPositions, line.font))
            continue;
        QGlyphRun shown = run;
        shown.setGlyphIndexes(shownGlyphs);
        shown.setPositions(shownPositions);
        painter->drawGlyphRun(QPointF(), shown);
    }
}

} // namespace

void prepare(QPainter* painter, const QColor& color)
{
    painter->setPen(color);
    painter->setRenderHint(QPainter::TextAntialiasing, true);
}

void drawCentred(QPainter* painter, const QRectF& rect, const QString& text, bool shadow)
{
    drawLine(painter, rect, Qt::AlignCenter, text, shadow);
}

void drawLine(QPainter* painter, const QRectF& place, int flags, const QString& text, bool shadow)
{
    const QFont font = painter->font();
    const textfit::Line line = textfit::fit(font, painter->device(), place, flags, text);
    if (shadow)
        textshadow::draw(painter, line.font, line.rect, flags, text, line.ink,
                         textshadow::contrasting(painter->pen().color()));
    // The painter's font stays the face's, for the lines that follow.
    if (glyphsStandAlone(line.font, shadow) && drawsPixels(painter)) {
        drawGlyphs(painter, line);
        return;
    }
    if (line.changed)
        painter->setFont(line.font);
    painter->drawText(line.rect, flags, text, nullptr);
    if (line.changed)
        painter->setFont(font);
}

QRectF lineArea(const QFont& font, const QPaintDevice* device, const QRectF& place, int flags, const QString& text,
                bool shadow)
{
    const textfit::Line line = textfit::fit(font, device, place, flags, text);
    if (line.ink.isNull())
        return QRectF();
    const qreal margin = shadow ? textshadow::reach(line.font, device) : kEdge;
    return line.ink.adjusted(-margin, -margin, margin, margin);
}

QVector<QtVisual::Part> lineParts(const QFont& font, const QPaintDevice* device, const QRectF& place, int flags,
                                  const QString& text, bool shadow)
{
    const textfit::Line line = textfit::fit(font, device, place, flags, text);
    if (!glyphsStandAlone(line.font, shadow))
        return {{lineArea(font, device, place, flags, text, shadow), text}};
    QVector<QtVisual::Part> parts;
    parts.reserve(line.glyphs.size());
    for (const textfit::Glyph& glyph : line.glyphs) {
        // A glyph is the same picture only as the same glyph at the same place.
        const QRectF area = glyph.ink.isEmpty() ? QRectF() : glyph.ink.adjusted(-kEdge, -kEdge, kEdge, kEdge);
        parts.append({area, exactText({double(glyph.index), glyph.position.x(), glyph.position.y()})});
    }
    return parts;
}

} // namespace textdrawing

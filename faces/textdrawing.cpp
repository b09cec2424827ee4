#include "faces/textdrawing.h"

#include "faces/textfit.h"
#include "faces/textshadow.h"

#include <QPainter>

namespace textdrawing {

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
    // Antialiased glyph edges may touch the pixel around their box.
    const qreal margin = shadow ? textshadow::reach(line.font, device) : 1.0;
    return line.ink.adjusted(-margin, -margin, margin, margin);
}

} // namespace textdrawing

#include "faces/textdrawing.h"

#include <QPainter>

namespace textdrawing {

void prepare(QPainter* painter, const QColor& color)
{
    painter->setPen(color);
    painter->setRenderHint(QPainter::TextAntialiasing, true);
}

void drawCentred(QPainter* painter, const QRectF& rect, const QString& text)
{
    painter->drawText(rect, Qt::AlignCenter, text, nullptr);
}

} // namespace textdrawing

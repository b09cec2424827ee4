#include "clock/picturelayout.h"

#include <QBrush>
#include <QImage>
#include <QPainter>

namespace picturelayout {

Layout fromImageMode(int imageMode)
{
    switch (imageMode) {
    case Fit: return Fit;
    case Full: return Full;
    default: return Mosaic;
    }
}

QImage fitScaled(const QImage& picture, const QRectF& rect)
{
    // Unsmoothed, as in the final stretch into the widget.
    return picture.scaled(qRound(rect.width()), qRound(rect.height()), Qt::KeepAspectRatio, Qt::FastTransformation);
}

QRectF fitTarget(const QSize& scaledSize, const QRectF& rect)
{
    // Floating point on purpose: an odd difference puts the edges on half pixels.
    return QRectF(rect.left() + rect.width() * 0.5 - scaledSize.width() * 0.5,
                  rect.top() + rect.height() * 0.5 - scaledSize.height() * 0.5, scaledSize.width(),
                  scaledSize.height());
}

void drawFit(QPainter* painter, const QImage& scaled, const QRectF& rect)
{
    painter->drawImage(fitTarget(scaled.size(), rect), scaled, QRectF(QPointF(0, 0), QSizeF(scaled.size())));
}

void drawFull(QPainter* painter, const QImage& picture, const QRectF& rect)
{
    painter->drawImage(rect, picture, QRectF(QPointF(0, 0), QSizeF(picture.size())));
}

void drawMosaic(QPainter* painter, const QImage& picture, const QRectF& rect)
{
    painter->fillRect(rect, QBrush(picture));
}

} // namespace picturelayout

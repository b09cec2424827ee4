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

QRectF fitTarget(const QSize& scaledSize, const QRectF& rect)
{
    // Floating point on purpose: an odd difference puts the edges on half pixels.
    return QRectF(rect.left() + rect.width() * 0.5 - scaledSize.width() * 0.5,
                  rect.top() + rect.height() * 0.5 - scaledSize.height() * 0.5, scaledSize.width(),
                  scaledSize.height());
}

void draw(QPainter* painter, const QImage& picture, Layout layout, const QRectF& rect)
{
    switch (layout) {
    case Fit: {
        // Unsmoothed scaling, as in the final stretch into the widget.
        const QImage scaled = picture.scaled(qRound(rect.width()), qRound(rect.height()), Qt::KeepAspectRatio,
                                             Qt::FastTransformation);
        painter->drawImage(fitTarget(scaled.size(), rect), scaled, QRectF(QPointF(0, 0), QSizeF(scaled.size())));
        break;
    }
    case Full:
        painter->drawImage(rect, picture, QRectF(QPointF(0, 0), QSizeF(picture.size())));
        break;
    case Mosaic:
        painter->fillRect(rect, QBrush(picture));
        break;
    }
}

} // namespace picturelayout

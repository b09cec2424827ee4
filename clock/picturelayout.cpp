#include "clock/picturelayout.h"

#include <QBrush>
#include <QImage>
#include <QPainter>
#include <QtMath>

namespace picturelayout {

Layout fromImageMode(int imageMode)
{
    switch (imageMode) {
    case Fit: return Fit;
    case Full: return Full;
    default: return Mosaic;
    }
}

Portion portionShown(Layout layout, const QSize& pictureSize, const QRectF& rect)
{
    const QRect whole(QPoint(0, 0), pictureSize);
    switch (layout) {
    case Fit: {
        // The size fitScaled gives, when it shrinks the picture.
        const QSize frame(qMax(1, qRound(rect.width())), qMax(1, qRound(rect.height())));
        if (pictureSize.width() <= frame.width() && pictureSize.height() <= frame.height())
            return {whole, pictureSize};
        return {whole, pictureSize.scaled(frame, Qt::KeepAspectRatio).expandedTo(QSize(1, 1))};
    }
    case Full: {
        const QSize frame(qMax(1, qCeil(rect.width())), qMax(1, qCeil(rect.height())));
        return {whole, pictureSize.boundedTo(frame)};
    }
    case Mosaic: break;
    }
    // Tiles repeat at the picture's size from the painter's origin: where the
    // picture is wider or taller than the frame reaches, one tile covers the
    // frame that way and only its first pixels show; a frame reaching left of
    // or above the origin sees the far end of a tile there.
    const int width = rect.left() >= 0 ? qMin(pictureSize.width(), qMax(1, qCeil(rect.right()))) : pictureSize.width();
    const int height = rect.top() >= 0 ? qMin(pictureSize.height(), qMax(1, qCeil(rect.bottom()))) : pictureSize.height();
    return {QRect(0, 0, width, height), QSize(width, height)};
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

#include "clock/qtvisualbackground.h"

#include "app/qtapplication.h"

#include <QFile>
#include <QImage>
#include <QPainter>

QtVisualBackground::QtVisualBackground(QObject* parent)
    : QtVisual(parent)
{
    setObjectName(QStringLiteral("QtVisualBackground"));
}

void QtVisualBackground::draw(QPainter* painter, const QRectF& rect)
{
    QtApplication* app = QtApplication::instance();
    const QColor background = app->colorBackground();
    const QString filename = app->filenameImage();
    painter->fillRect(rect, background);
    if (!QFile::exists(filename))
        return;
    const QImage picture(filename);
    if (picture.isNull())
        return;
    switch (app->imageMode()) {
    case 0: {
        const QImage scaled = picture.scaled(qRound(rect.width()), qRound(rect.height()), Qt::KeepAspectRatio,
                                             Qt::FastTransformation);
        const QRectF target(rect.left() + rect.width() * 0.5 - scaled.width() * 0.5,
                            rect.top() + rect.height() * 0.5 - scaled.height() * 0.5, scaled.width(), scaled.height());
        painter->drawImage(target, scaled, QRectF(0, 0, scaled.width(), scaled.height()));
        break;
    }
    case 1:
        painter->drawImage(rect, picture, QRectF(0, 0, picture.width(), picture.height()));
        break;
    default:
        painter->fillRect(rect, QBrush(picture));
        break;
    }
}

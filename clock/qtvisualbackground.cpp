#include "clock/qtvisualbackground.h"

#include "app/qtapplication.h"
#include "clock/picturecache.h"

#include <QImage>
#include <QPainter>

QtVisualBackground::QtVisualBackground(QObject* parent)
    : QtVisual(parent)
    , m_pictures(new PictureCache(this))
{
    setObjectName(QStringLiteral("QtVisualBackground"));
}

void QtVisualBackground::draw(QPainter* painter, const QRectF& rect)
{
    const QtApplication* app = QtApplication::instance();
    if (!app)
        return;
    // The settings are read afresh at every frame; the cache only spares the
    // decoding and the layout while they and the file stay the same.
    const QColor colour = app->colorBackground();
    const QImage background = m_pictures->background(app->filenameImage(), app->imageMode(), colour, rect);
    if (background.isNull())
        painter->fillRect(rect, colour);
    else
        painter->drawImage(rect.topLeft(), background);
}

/*
 * Paints the background from an image PictureCache lays out for the rectangle, or from the plain
 * colour when the cache returns none.
 */
#include "clock/qtvisualbackground.h"

#include "clock/picturecache.h"
#include "clock/settings.h"

#include <QImage>
#include <QPainter>

QtVisualBackground::QtVisualBackground(QObject* parent)
    : QtVisual(parent)
    , m_pictures(new PictureCache(this))
{
    setObjectName(QStringLiteral("QtVisualBackground"));
}

void QtVisualBackground::draw(QPainter* painter, const QRectF& rect, const QDateTime&, const Settings& settings)
{
    // The cache spares the decoding and the layout while the settings and the file stay the same.
    const QColor colour = settings.colorBackground;
    const QImage background = m_pictures->background(settings.filenameImage, settings.imageMode, colour, rect);
    // The colour is not filled in under a picture here, which is why the cache is given it too.
    if (background.isNull())
        painter->fillRect(rect, colour);
    else
        painter->drawImage(rect.topLeft(), background);
}

QString QtVisualBackground::appearance(const QDateTime&, const Settings&) const
{
    // The same text for every moment means that passing time alone never changes this layer;
    // pictureIdentity tells of a changed file.
    return QString();
}

platform::FileIdentity QtVisualBackground::pictureIdentity(const Settings& settings)
{
    if (settings.filenameImage.isEmpty())
        return platform::FileIdentity();
    return PictureCache::identityOf(settings.filenameImage);
}

#include "clock/picturecache.h"

#include "clock/picturedecoding.h"

#include <QFileInfo>
#include <QPainter>
#include <QtMath>

PictureCache::PictureCache(QObject* parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("PictureCache"));
}

QImage PictureCache::background(const QString& path, int imageMode, const QColor& colour, const QRectF& rect)
{
    const platform::FileIdentity identity = identityOf(path);
    if (!identity.exists) {
        forget();
        return QImage();
    }
    if (path != m_path || identity != m_identity) {
        // The identity was taken before reading, so a write still going on
        // changes it again and a later frame reads the finished file.
        m_path = path;
        m_identity = identity;
        m_decoded = false;
        m_pictureSize = QSize();
        m_picture = QImage();
        m_scaled = QImage();
        m_composedValid = false; // its memory stays for the next picture of the same size
    }
    const picturelayout::Layout layout = picturelayout::fromImageMode(imageMode);
    const bool emptyRect = qCeil(rect.width()) <= 0 || qCeil(rect.height()) <= 0;
    if (!emptyRect && needsDecoding(layout, rect))
        decode(layout, rect);
    if (m_picture.isNull() || emptyRect) {
        m_composed = QImage();
        m_composedValid = false;
        return QImage();
    }
    if (!m_composedValid || layout != m_layout || colour != m_colour || rect != m_rect)
        compose(layout, colour, rect);
    return m_composed;
}

platform::FileIdentity PictureCache::identityOf(const QString& path)
{
    // Files compiled into the program never change; only their size is known.
    if (path.startsWith(QLatin1Char(':'))) {
        const QFileInfo info(path);
        platform::FileIdentity identity;
        identity.exists = info.exists();
        identity.regularFile = info.isFile();
        identity.size = info.size();
        return identity;
    }
    return platform::fileIdentity(path);
}

bool PictureCache::needsDecoding(picturelayout::Layout layout, const QRectF& rect) const
{
    // Only plain files are read: opening a pipe or a device could block the GUI thread.
    if (!m_identity.regularFile)
        return false;
    if (!m_decoded)
        return true;
    // A file whose header cannot be read stays unreadable whatever is asked of it.
    if (!m_pictureSize.isValid())
        return false;
    return picturelayout::portionShown(layout, m_pictureSize, rect) != m_portion;
}

void PictureCache::decode(picturelayout::Layout layout, const QRectF& rect)
{
    ++m_readCount;
    m_decoded = true;
    // The old picture goes first, so that two never take memory at once.
    m_picture = QImage();
    m_scaled = QImage();
    m_composedValid = false; // its memory stays for the next picture of the same size
    picturedecoding::Decoded decoded = picturedecoding::decode(m_path, layout, rect);
    m_pictureSize = decoded.pictureSize;
    m_portion = decoded.portion;
    m_picture = decoded.image;
}

void PictureCache::compose(picturelayout::Layout layout, const QColor& colour, const QRectF& rect)
{
    const QSize size(qCeil(rect.width()), qCeil(rect.height()));
    // Fresh memory for a 4K frame costs more to touch than to draw into, so
    // an image of the right size is reused.
    if (m_composed.size() != size) {
        m_composed = QImage();
        m_composed = QImage(size, QImage::Format_RGB32);
    }
    m_composedValid = true;
    m_layout = layout;
    m_colour = colour;
    m_rect = rect;
    if (m_composed.isNull())
        return; // out of memory: the plain colour it is
    // The colour lies beneath the picture in every layout, so transparent
    // pixels and Fit's bars never show an earlier frame.
    m_composed.fill(colour);
    QPainter painter(&m_composed);
    // Mosaic tiles start at the frame painter's origin, not at rect's corner.
    painter.translate(-rect.topLeft());
    switch (layout) {
    case picturelayout::Fit:
        if (m_scaled.isNull() || m_scaledRect.size() != rect.size()) {
            m_scaled = picturelayout::fitScaled(m_picture, rect);
            m_scaledRect = rect;
        }
        picturelayout::drawFit(&painter, m_scaled, rect);
        break;
    case picturelayout::Full: picturelayout::drawFull(&painter, m_picture, rect); break;
    case picturelayout::Mosaic: picturelayout::drawMosaic(&painter, m_picture, rect); break;
    }
}

void PictureCache::forget()
{
    m_path.clear();
    m_identity = platform::FileIdentity();
    m_decoded = false;
    m_pictureSize = QSize();
    m_portion = picturelayout::Portion();
    m_picture = QImage();
    m_scaled = QImage();
    m_composed = QImage();
    m_composedValid = false;
}

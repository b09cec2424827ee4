#include "clock/picturecache.h"

#include <QFileInfo>
#include <QImageReader>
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
    // The identity is taken before reading, so a write that is still going
    // on changes it again and the next frame reads the finished file.
    if (path != m_path || identity != m_identity) {
        forget();
        m_path = path;
        m_identity = identity;
        // Only plain files are read: opening a pipe or a device could block
        // the GUI thread.
        if (identity.regularFile) {
            ++m_readCount;
            m_picture = readPicture(path);
        }
    }
    const QSize size(qCeil(rect.width()), qCeil(rect.height()));
    if (m_picture.isNull() || size.isEmpty())
        return QImage();

    const picturelayout::Layout layout = picturelayout::fromImageMode(imageMode);
    if (m_composed.isNull() || layout != m_layout || colour != m_colour || rect != m_rect) {
        m_composed = QImage(); // let go of the old copy before making the new one
        QImage composed(size, QImage::Format_RGB32);
        // The colour lies beneath the picture in every layout, so transparent
        // pixels and Fit's bars never show an earlier frame.
        composed.fill(colour);
        QPainter painter(&composed);
        // Mosaic tiles start at the target painter's origin, not at rect's corner.
        painter.translate(-rect.topLeft());
        picturelayout::draw(&painter, m_picture, layout, rect);
        painter.end();
        m_composed = composed;
        m_layout = layout;
        m_colour = colour;
        m_rect = rect;
    }
    return m_composed;
}

QImage PictureCache::readPicture(const QString& path)
{
    // Qt 5 sets no allocation limit of its own: a small file may declare a
    // picture of gigabytes, so the header is checked before anything is decoded.
    QImageReader reader(path);
    const QSize size = reader.size();
    if (size.width() <= 0 || size.height() <= 0 || size.width() > kMaxSide || size.height() > kMaxSide
        || qint64(size.width()) * size.height() > kMaxPixels)
        return QImage();
    return reader.read();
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

void PictureCache::forget()
{
    m_path.clear();
    m_identity = platform::FileIdentity();
    m_picture = QImage();
    m_composed = QImage();
}

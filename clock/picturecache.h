#pragma once

#include "clock/picturelayout.h"
#include "platform/fileidentity.h"

#include <QColor>
#include <QImage>
#include <QObject>
#include <QRectF>
#include <QString>

/// Keeps the decoded picture, Fit's scaled copy and the background composed
/// from them between frames: the file is read again only when its identity
/// changes, the scaled copy is redone only for a new picture or rectangle,
/// and the background only when the layout, colour or rectangle change too.
class PictureCache : public QObject
{
    Q_OBJECT

public:
    /// Largest side, in pixels, of a picture that is decoded.
    static constexpr int kMaxSide = 16384;
    /// Largest area, in pixels, of a picture that is decoded (512 MiB at four bytes a pixel).
    static constexpr qint64 kMaxPixels = qint64(128) * 1024 * 1024;

    explicit PictureCache(QObject* parent);

    /// Returns the background of rect: the colour with the picture file laid out over it by the ImageMode value,
    /// or a null image when the file is missing or undecodable and the plain colour is all there is to draw.
    QImage background(const QString& path, int imageMode, const QColor& colour, const QRectF& rect);

    /// Decodes a picture file, or returns a null image without decoding when its size is unknown or too large.
    static QImage readPicture(const QString& path);

    /// Returns how many times a picture file has been read since construction.
    int readCount() const { return m_readCount; }

    /// Returns the identity of a picture file: what tells a replaced or changed file from the one read before.
    static platform::FileIdentity identityOf(const QString& path);

private:
    void load(const QString& path, const platform::FileIdentity& identity);
    void compose(picturelayout::Layout layout, const QColor& colour, const QRectF& rect);
    void forget();

    // The picture as read, and what it was read from.
    QString m_path;
    platform::FileIdentity m_identity;
    QImage m_picture;
    int m_readCount = 0;
    // Fit's scaled copy of it, and the rectangle it was scaled for.
    QImage m_scaled;
    QRectF m_scaledRect;
    // The background composed from it, and what it was composed for.
    QImage m_composed;
    bool m_composedValid = false;
    picturelayout::Layout m_layout = picturelayout::Fit;
    QColor m_colour;
    QRectF m_rect;
};

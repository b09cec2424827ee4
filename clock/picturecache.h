#pragma once

#include "clock/picturelayout.h"
#include "platform/fileidentity.h"

#include <QColor>
#include <QImage>
#include <QObject>
#include <QRectF>
#include <QSize>
#include <QString>

/// Keeps the decoded picture, Fit's scaled copy and the background composed
/// from them between frames: the file is decoded again only when its identity
/// changes or the layout or frame asks for another part or size of it, the
/// scaled copy is redone only for a new picture or rectangle, and the
/// background only when the layout, colour or rectangle change too.
class PictureCache : public QObject
{
    Q_OBJECT

public:
    explicit PictureCache(QObject* parent);

    /// Returns the background of rect: the colour with the picture file laid out over it by the ImageMode value,
    /// or a null image when the file is missing, undecodable, too large or damaged and the plain colour is all
    /// there is to draw.
    QImage background(const QString& path, int imageMode, const QColor& colour, const QRectF& rect);

    /// Returns how many times a picture file has been decoded since construction.
    int readCount() const { return m_readCount; }

    /// Returns the identity of a picture file: what tells a replaced or changed file from the one read before.
    static platform::FileIdentity identityOf(const QString& path);

private:
    bool needsDecoding(picturelayout::Layout layout, const QRectF& rect) const;
    void decode(picturelayout::Layout layout, const QRectF& rect);
    void compose(picturelayout::Layout layout, const QColor& colour, const QRectF& rect);
    void forget();

    // The file, and what was decoded from it for which part and size.
    QString m_path;
    platform::FileIdentity m_identity;
    bool m_decoded = false;  // a decoding of this file version was tried
    QSize m_pictureSize;     // as declared; invalid when the header is unreadable
    picturelayout::Portion m_portion;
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

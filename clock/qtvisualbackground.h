#pragma once

#include "clock/qtvisual.h"
#include "platform/fileidentity.h"

class PictureCache;

/// Paints the background of every frame: the plain colour, or the picture
/// laid out over that colour.
class QtVisualBackground : public QtVisual
{
    Q_OBJECT

public:
    explicit QtVisualBackground(QObject* parent);

    /// Paints the background of the settings into rect; leaves the painter's state as it found it.
    void draw(QPainter* painter, const QRectF& rect, const QDateTime& moment, const Settings& settings) override;

    /// Returns an empty text: the background does not change with the time.
    QString appearance(const QDateTime& moment, const Settings& settings) const override;

    /// Returns the identity of the picture file the settings name, to tell when that file changes.
    static platform::FileIdentity pictureIdentity(const Settings& settings);

private:
    PictureCache* m_pictures = nullptr; // child object
};

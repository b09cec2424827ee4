#pragma once

#include "clock/qtvisual.h"

class PictureCache;

/// Paints the background of every frame: the plain colour, or the picture
/// laid out over that colour.
class QtVisualBackground : public QtVisual
{
    Q_OBJECT

public:
    explicit QtVisualBackground(QObject* parent);

    /// Paints the background into rect; leaves the painter's state as it found it.
    void draw(QPainter* painter, const QRectF& rect) override;

private:
    PictureCache* m_pictures = nullptr; // child object
};

#pragma once

#include "clock/qtvisual.h"

/// Paints the background of every frame: the plain colour or the picture.
class QtVisualBackground : public QtVisual
{
    Q_OBJECT

public:
    explicit QtVisualBackground(QObject* parent);

    void draw(QPainter* painter, const QRectF& rect) override;
};

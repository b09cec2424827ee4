#pragma once

#include "clock/qtvisual.h"

/// Clock face of the circular kind.
class QtVisualCircular : public QtVisual
{
    Q_OBJECT

public:
    explicit QtVisualCircular(QObject* parent);

    void draw(QPainter* painter, const QRectF& rect) override;
};

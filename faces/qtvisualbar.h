#pragma once

#include "clock/qtvisual.h"

/// Clock face of the bar kind.
class QtVisualBar : public QtVisual
{
    Q_OBJECT

public:
    explicit QtVisualBar(QObject* parent);

    void draw(QPainter* painter, const QRectF& rect) override;
};

#pragma once

#include "clock/qtvisual.h"

/// Six pie gauges in a 3 x 2 grid: day, month and year above; hour, minute and second below.
class QtVisualPie : public QtVisual
{
    Q_OBJECT

public:
    explicit QtVisualPie(QObject* parent);

    void draw(QPainter* painter, const QRectF& rect) override;

    /// Draws one gauge in its cell: the outline, a slice of span sixteenths of a degree clockwise from
    /// 12 o'clock, and the value; leaves the brush at Qt::NoBrush.
    static void drawPie(QPainter* painter, const QRectF& cell, double value, double span);
};

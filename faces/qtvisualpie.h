#pragma once

#include "clock/qtvisual.h"
#include "clock/settings.h"
#include "faces/gaugedrawing.h"

#include <QDateTime>

/// Six pie gauges in a 3 x 2 grid: day, month and year above; hour, minute and second below.
class QtVisualPie : public QtVisual
{
    Q_OBJECT

public:
    explicit QtVisualPie(QObject* parent);

    void draw(QPainter* painter, const QRectF& rect, const QDateTime& moment, const Settings& settings) override;
    QString appearance(const QDateTime& moment, const Settings& settings) const override;
    /// Returns, for each cell, the four quarters of the gauge (the seconds' its sectors, ring by ring) and a
    /// part for each glyph of its number.
    QVector<Part> parts(const QRectF& rect, const QDateTime& moment, const Settings& settings,
                        const QPaintDevice* device) const override;

    /// Draws one gauge in its cell: the outline, a slice of span sixteenths of a degree clockwise from
    /// 12 o'clock, and the value; leaves the brush at Qt::NoBrush.
    static void drawPie(QPainter* painter, const QRectF& cell, double value, double span,
                        const Settings& settings);

private:
    mutable gaugedrawing::KeptGaugeParts m_keptGauges;
};

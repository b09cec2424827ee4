#pragma once

#include "clock/qtvisual.h"
#include "clock/settings.h"

#include <QDateTime>

#include <QString>

/// Clock face of the bar kind: six progress bars in a grid of three by two.
class QtVisualBar : public QtVisual
{
    Q_OBJECT

public:
    explicit QtVisualBar(QObject* parent);

    /// Draws the six cells of one clock reading, laid from the painter's origin.
    void draw(QPainter* painter, const QRectF& rect, const QDateTime& moment, const Settings& settings) override;
    QString appearance(const QDateTime& moment, const Settings& settings) const override;
    /// Returns, for each cell, the bar's fill and a part for each glyph of its label.
    QVector<Part> parts(const QRectF& rect, const QDateTime& moment, const Settings& settings,
                        const QPaintDevice* device) const override;

    /// Draws one cell: the bar outline, the fill centred in it by fraction, and the label below.
    void drawBar(QPainter* painter, const QRectF& cell, const QString& label, double fraction, const Settings& settings);
};

#pragma once

#include "clock/qtvisual.h"
#include "clock/settings.h"
#include "faces/gaugeparts.h"

#include <QColor>
#include <QHash>
#include <QPair>
#include <QPointF>
#include <QRectF>
#include <QVector>

class QPainter;

/// The parts that the pie and circular faces share: the outline circle of a gauge and its number.
namespace gaugedrawing {

/// Where one gauge sits in its cell: the cell's centre and the outline's diameter.
struct Gauge
{
    QPointF centre;
    double diameter = 0;

    /// Returns the square of the given side centred on the gauge.
    QRectF square(double side) const;
};

/// Returns the gauge of a cell: its centre, and 0.8 of the cell's shorter side as diameter.
Gauge gaugeOf(const QRectF& cell);

/// Switches antialiasing on and strokes the outline circle with a 1.5-pixel pen of ColorValue1.
void drawOutline(QPainter* painter, const Gauge& gauge, const QColor& colour);

/// Draws the value as whole digits centred in the cell in ColorText, made smaller if they would not fit,
/// with the text shadow when asked.
void drawNumber(QPainter* painter, const QRectF& cell, double value, const QColor& colour, bool shadow);

/// Returns the parts of one gauge drawn in the cell, filled by span degrees clockwise from 12 o'clock: the
/// four quarters of its outline's square, or, where rings is above 0, each sector of each of rings rings of
/// the fill, which reaches from innerFactor of the outline's diameter out to the diameter less inset; and
/// the glyphs of the number drawNumber draws there with the settings' font and shadow.
QVector<QtVisual::Part> gaugeParts(const QRectF& cell, double value, double span, const Settings& settings,
                                   const QPaintDevice* device, int rings = 0, double inset = 0,
                                   double innerFactor = 0);

/// The parts of a face's gauges, each kept while what shapes it stays: of six gauges, five change at most
/// once a minute, and the seconds' gauge shows the same sixty values every minute.
class KeptGaugeParts
{
public:
    /// Returns gaugeParts() of the gauge numbered index, made anew only for a value or span not shown since
    /// its cell, inset, inner factor, rings or text layout last changed.
    QVector<QtVisual::Part> partsOf(int index, const QRectF& cell, double value, double span, const Settings& settings,
                                    const QPaintDevice* device, int rings = 0, double inset = 0,
                                    double innerFactor = 0);

private:
    struct Kept
    {
        // Cell, inset and inner factor, to the bit.
        double shape[6] = {};
        int rings = -1;
        gaugeparts::TextLayout layout;
        // The parts of each value and span, to the bit.
        QHash<QPair<quint64, quint64>, QVector<QtVisual::Part>> shown;
    };

    QVector<Kept> m_kept;
};

} // namespace gaugedrawing

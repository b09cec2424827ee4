#pragma once

#include "clock/qtvisual.h"
#include "clock/settings.h"
#include "faces/gaugeparts.h"

#include <QColor>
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
/// once a minute.
class KeptGaugeParts
{
public:
    /// Returns gaugeParts() of the gauge numbered index, made anew only when one of its inputs changed.
    QVector<QtVisual::Part> partsOf(int index, const QRectF& cell, double value, double span, const Settings& settings,
                                    const QPaintDevice* device, int rings = 0, double inset = 0,
                                    double innerFactor = 0);

private:
    struct Kept
    {
        // Cell, value, span, inset and inner factor, to the bit.
        double numbers[8] = {};
        int rings = -1;
        gaugeparts::TextLayout layout;
        QVector<QtVisual::Part> parts;
    };
    QVector<Kept> m_kept;
};

} // namespace gaugedrawing

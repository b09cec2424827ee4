#pragma once

#include "clock/qtvisual.h"
#include "clock/settings.h"

#include <QDateTime>
#include <QRectF>
#include <QString>
#include <QVector>

/// The six components that the abacus, bar, pie and circular faces show, in
/// their order: day of month, month, day of year, hour, minute, second.
namespace clockcomponents {

constexpr int kCount = 6;
/// The index of the seconds, the one component that turns every second.
constexpr int kSecond = 5;

/// The components' values from one reading (day, month, day of year, hour, minute, second).
QVector<int> values(const QDateTime& moment);

/// The largest value of each component (days in month, 12, days in year, 24, 60, 60).
QVector<int> maxima(const QDateTime& moment);

/// Each value divided by its maximum, in double precision.
QVector<double> fractions(const QDateTime& moment);

/// The numbers the gauges show: as values(), but the year in place of the day of year.
QVector<double> shownNumbers(const QDateTime& moment);

/// The labels of the abacus and bar faces: "dddd, d", "MMMM", "yyyy", "%1 h", "%1 m", "%1 s".
QVector<QString> labels(const QDateTime& moment);

/// What the gauges and the abacus show of a moment: its local date and time to the second.
QString appearance(const QDateTime& moment);

/// The cell of component index in the 3 x 2 grid that fills rect.
QRectF gridCell(const QRectF& rect, int index);

/// Where a face that draws each component inside its grid cell may draw that of component index: the
/// cell, grown by the reach of the text shadow when it is on.
QRectF cellArea(const QRectF& rect, int index, const Settings& settings, const QPaintDevice* device);

} // namespace clockcomponents

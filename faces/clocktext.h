#pragma once

#include <QDate>
#include <QString>
#include <QTime>

/// The texts of a clock reading, as QTime::toString and QDate::toString make them. A frame asks for the
/// same text several times (to tell whether it changed, where its glyphs go and to draw it), and each
/// time the toolkit looks the time zone up again: the last eight texts of each kind are kept for their time or
/// date and format.
namespace clocktext {

/// Returns time.toString(format).
QString timeText(const QTime& time, const QString& format);

/// Returns date.toString(format).
QString dateText(const QDate& date, const QString& format);

} // namespace clocktext

/*
 * Splits one moment into six parallel lists and places the same six indices in a grid. fractions()
 * divides values() by maxima() slot by slot, and shownNumbers() and labels() follow the same
 * order, so a reordering must be made in all of them. appearance() condenses the moment into a key
 * for comparison, and cellArea() widens what gridCell() returns.
 */
#include "faces/clockcomponents.h"

#include "faces/clocktext.h"
#include "faces/exacttext.h"
#include "faces/textshadow.h"

namespace clockcomponents {

QVector<int> values(const QDateTime& moment)
{
    const QDate date = moment.date();
    const QTime time = moment.time();
    return {date.day(), date.month(), date.dayOfYear(), time.hour(), time.minute(), time.second()};
}

// Days and months count from 1 and can reach their maximum, so December gives 12/12 = 1. Times
// count from 0 and stay below it: 18 h gives 18/24 = 0.75, 59 s gives 59/60.
QVector<int> maxima(const QDateTime& moment)
{
    const QDate date = moment.date();
    return {date.daysInMonth(), 12, date.daysInYear(), 24, 60, 60};
}

QVector<double> fractions(const QDateTime& moment)
{
    const QVector<int> value = values(moment);
    const QVector<int> maximum = maxima(moment);
    QVector<double> result(kCount);
    for (int i = 0; i < kCount; ++i)
        result[i] = double(value[i]) / double(maximum[i]);
    return result;
}

QVector<double> shownNumbers(const QDateTime& moment)
{
    QVector<double> result;
    for (int value : values(moment))
        result.append(double(value));
    // Only this copy changes: fractions() still measures slot 2 by the day of year.
    result[2] = double(moment.date().year());
    return result;
}

QVector<QString> labels(const QDateTime& moment)
{
    const QDate date = moment.date();
    const QTime time = moment.time();
    const QChar space(QLatin1Char(' '));
    return {clocktext::dateText(date, QStringLiteral("dddd, d")),
            clocktext::dateText(date, QStringLiteral("MMMM")),
            clocktext::dateText(date, QStringLiteral("yyyy")),
            QStringLiteral("%1 h").arg(clocktext::timeText(time, QStringLiteral("h")), 0, space),
            QStringLiteral("%1 m").arg(clocktext::timeText(time, QStringLiteral("m")), 0, space),
            QStringLiteral("%1 s").arg(clocktext::timeText(time, QStringLiteral("s")), 0, space)};
}

QString appearance(const QDateTime& moment)
{
    // Every component comes from the local date and the time to the second.
    const QTime time = moment.time();
    // Seconds since midnight: 13:05:09 gives (13 * 60 + 5) * 60 + 9 = 47109.
    const int second = (time.hour() * 60 + time.minute()) * 60 + time.second();
    return exactText({double(moment.date().toJulianDay()), double(second)});
}

QRectF cellArea(const QRectF& rect, int index, const Settings& settings, const QPaintDevice* device)
{
    // Fitted text is never larger than the font, so neither is its halo.
    const qreal reach = settings.textShadow ? textshadow::reach(settings.fontText, device) : 0.0;
    return gridCell(rect, index).adjusted(-reach, -reach, reach, reach);
}

QRectF gridCell(const QRectF& rect, int index)
{
    const qreal cellHeight = 0.5 * rect.height();
    const qreal cellWidth = rect.width() / 3;
    // Cells fill row by row: index 4 gives row 1, column 1, the middle of the lower row.
    const int row = index / 3;
    const int column = index % 3;
    return QRectF(rect.x() + column * cellWidth, rect.y() + row * cellHeight, cellWidth, cellHeight);
}

} // namespace clockcomponents

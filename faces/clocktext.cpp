#include "faces/clocktext.h"

#include <QVector>

namespace clocktext {

namespace {

// A face shows a few texts a frame (a clock with seconds, the gauges' six labels): more are kept than
// any frame asks for, and the oldest goes first. A time zone that changes shows at the next second,
// when the time is another.
constexpr int kKept = 8;

template<typename Value>
QString kept(const Value& value, const QString& format)
{
    struct Entry
    {
        Value value;
        QString format;
        QString text;
    };
    static QVector<Entry> entries;
    for (const Entry& entry : entries) {
        if (entry.value == value && entry.format == format)
            return entry.text;
    }
    if (entries.size() >= kKept)
        entries.removeFirst();
    entries.append({value, format, value.toString(format)});
    return entries.last().text;
}

} // namespace

QString timeText(const QTime& time, const QString& format)
{
    // Only 'z' shows the milliseconds: without it, every moment of a second has that second's text, and the
    // frame's next wake, asked about a moment a little later, finds it kept.
    if (format.contains(QLatin1Char('z')) || !time.isValid())
        return kept(time, format);
    return kept(QTime(time.hour(), time.minute(), time.second()), format);
}

QString dateText(const QDate& date, const QString& format)
{
    return kept(date, format);
}

} // namespace clocktext

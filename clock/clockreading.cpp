/*
 * Lets one shared moment replace the system clock.
 */
#include "clock/clockreading.h"

namespace clockreading {

namespace {
QDateTime& pinned()
{
    static QDateTime moment;
    return moment;
}
} // namespace

QDateTime now()
{
    const QDateTime& moment = pinned();
    // A default-constructed QDateTime is invalid, which means unpinned.
    return moment.isValid() ? moment : QDateTime::currentDateTime();
}

void pin(const QDateTime& moment)
{
    pinned() = moment;
    // Emitted after storing, so directly connected slots read the new moment.
    emit pins()->moved();
}

void unpin()
{
    pinned() = QDateTime();
    emit pins()->moved();
}

Pins* pins()
{
    static Pins pins;
    return &pins;
}

} // namespace clockreading

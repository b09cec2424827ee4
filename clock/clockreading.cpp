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
    return moment.isValid() ? moment : QDateTime::currentDateTime();
}

void pin(const QDateTime& moment)
{
    pinned() = moment;
}

void unpin()
{
    pinned() = QDateTime();
}

} // namespace clockreading

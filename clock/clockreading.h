#pragma once

#include <QDateTime>
#include <QObject>

namespace clockreading {

/// Returns the local date and time every face reads once per frame.
QDateTime now();

/// Makes now() return the given moment until unpin(); for tests and benchmarks.
void pin(const QDateTime& moment);

/// Makes now() follow the system clock again.
void unpin();

/// Tells when now() is pinned or let go: to a clock that reads it, as the system clock being set.
class Pins : public QObject
{
    Q_OBJECT

signals:
    /// Tells that now() reads another clock or another moment from now on.
    void moved();
};

/// Returns what tells of pin() and unpin().
Pins* pins();

} // namespace clockreading

#pragma once

#include <QDateTime>

namespace clockreading {

/// Returns the local date and time every face reads once per frame.
QDateTime now();

/// Makes now() return the given moment until unpin(); for tests and benchmarks.
void pin(const QDateTime& moment);

/// Makes now() follow the system clock again.
void unpin();

} // namespace clockreading

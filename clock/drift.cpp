#include "clock/drift.h"

#include <QDateTime>
#include <QtMath>

namespace drift {

namespace {
// Turns of each axis in one period: different whole numbers make a closed
// figure that crosses the middle of the frame from many directions; a step
// is at most a pixel a minute on a 1920-pixel frame, two on a 4K one.
constexpr int kTurnsX = 3;
constexpr int kTurnsY = 4;
// Keeps the two axes from reaching their ends in the same minute, where the
// layer would rest longest.
constexpr double kPhaseY = M_PI / 4;
constexpr qint64 kMsPerMinute = 60 * 1000;

// Minutes since the epoch, not the local minute of the day: a change to or
// from summer time would otherwise make the layer jump by an hour's path.
int minuteOfPeriod(const QDateTime& moment)
{
    const qint64 minutes = moment.toMSecsSinceEpoch() / kMsPerMinute
        - (moment.toMSecsSinceEpoch() % kMsPerMinute < 0 ? 1 : 0);
    const qint64 minute = minutes % kPeriodMinutes;
    return int(minute < 0 ? minute + kPeriodMinutes : minute);
}
} // namespace

QRect faceRect(const QDateTime& moment, const QSize& frame)
{
    const int width = qMax(0, frame.width());
    const int height = qMax(0, frame.height());
    const int reachX = qFloor(width * kReach);
    const int reachY = qFloor(height * kReach);
    const double angle = 2 * M_PI * minuteOfPeriod(moment) / kPeriodMinutes;
    // Each axis swings between 0 and twice its reach, so the layer never leaves the frame.
    const int left = qRound(reachX * (1 + qSin(kTurnsX * angle)));
    const int top = qRound(reachY * (1 + qSin(kTurnsY * angle + kPhaseY)));
    return QRect(left, top, width - 2 * reachX, height - 2 * reachY);
}

} // namespace drift

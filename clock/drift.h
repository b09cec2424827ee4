#pragma once

#include <QRect>
#include <QSize>

class QDateTime;

/// Screen care: where the face layer lies in the frame at a moment, on a slow closed path.
namespace drift {

/// How far the face layer may move from the middle to either side, as a share of the frame's width and height.
constexpr double kReach = 0.025;
/// Minutes the path takes to come back around: one day.
constexpr int kPeriodMinutes = 24 * 60;

/// Returns the rectangle the face layer is drawn into at the moment: the frame inset by the reach on every
/// side, moved along the path; whole pixels, inside the frame, and the same all through a minute.
QRect faceRect(const QDateTime& moment, const QSize& frame);

} // namespace drift

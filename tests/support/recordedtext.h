#pragma once

#include "support/recordingdevice.h"

namespace testsupport {

/// Returns the characters of the text items one after another, as the line they were drawn from.
QString joinedText(const QVector<PaintOp>& texts);

/// Checks that the text items match one by one in characters, baseline position and clip rectangle.
void compareTextItems(const QVector<PaintOp>& actual, const QVector<PaintOp>& expected);

} // namespace testsupport

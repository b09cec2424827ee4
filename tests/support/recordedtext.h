#pragma once

#include "support/recordingdevice.h"

namespace testsupport {

/// Returns the characters of the text items one after another, as the line they were drawn from.
QString joinedText(const QVector<PaintOp>& texts);

/// Checks that the text items match one by one in characters, baseline position and clip rectangle.
void compareTextItems(const QVector<PaintOp>& actual, const QVector<PaintOp>& expected);

/// Returns the box of the glyphs that the text items draw on the device, italic overhang included, in
/// logical coordinates; a null rect for none.
QRectF inkBox(const QVector<PaintOp>& texts, const RecordingDevice& device);

/// Returns the place grown by a pixel on each side: glyph boxes are whole pixels at fractional positions, so
/// glyphs within it fit the place.
QRectF withinPixel(const QRectF& place);

/// Returns the height of a line of the font on the device, to compare font sizes by.
qreal lineHeight(const QFont& font, const RecordingDevice& device);

/// Checks one line that a face drew into place with flags: exactly as drawText draws it when its glyphs
/// fit inside place (to the pixel), otherwise in a smaller font with its glyphs inside place.
void compareFittedLine(const QVector<PaintOp>& actual, const RecordingDevice& device, const QRectF& place, int flags,
                       const QString& text, const QFont& font);

} // namespace testsupport

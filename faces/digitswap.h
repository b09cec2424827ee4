#pragma once

#include "faces/textfit.h"

#include <optional>

class QPaintDevice;

/// A line whose digits alone changed, laid out from the last one: a clock's time line differs from the one a
/// second before in a digit or two, and laying a line out afresh costs more than the rest of such a frame.
namespace digitswap {

/// Returns the line for text, made from laid (the line fitted for laidText in the same place with the same
/// font) by putting each new digit's glyph where the old digit's was, when that is what laying text out
/// gives: both texts printable ASCII, differing in digits only, laid unchanged by fitting, the font drawing
/// every digit as one glyph of one advance whatever stands beside it, and the new glyphs' ink inside room.
/// Otherwise returns nothing, and the text is to be laid out afresh.
std::optional<textfit::Line> swapped(const textfit::Line& laid, const QString& laidText, const QString& text,
                                     const QPaintDevice* device, const QRectF& room);

} // namespace digitswap

#pragma once

#include "clock/picturelayout.h"

#include <QImage>
#include <QRectF>
#include <QSize>
#include <QString>

/// Decoding of the background picture at the size it is shown, with its
/// memory bounded by the frame rather than by the file.
namespace picturedecoding {

/// Largest side, in pixels, of a picture that is decoded at all.
constexpr int kMaxSide = 65535;
/// Largest area, in pixels, of a picture whose reader decodes it straight at the size shown (JPEG of one pass,
/// PNG not interlaced): the reader holds no more than the shown size then, but still reads every pixel.
constexpr qint64 kMaxStreamedPixels = qint64(1) << 28;
/// Largest memory, in bytes, that a picture decoded whole may take (all other formats and layouts): 128 MiB,
/// e.g. 8192 x 4096 pixels at four bytes a pixel.
constexpr qint64 kMaxWholeBytes = qint64(128) << 20;

/// A picture as decoded for one layout and frame.
struct Decoded
{
    QImage image;            // null when the file is unreadable, too large or damaged
    QSize pictureSize;       // as the file declares it; invalid when its header could not be read
    picturelayout::Portion portion; // what was asked of the reader
};

/// Decodes what the layout shows of the picture file in rect. The image is null when the file's header cannot be
/// read, the picture is larger than the limits for the way its reader would decode it, the reader fails, or the
/// file ends before the picture does.
Decoded decode(const QString& path, picturelayout::Layout layout, const QRectF& rect);

} // namespace picturedecoding

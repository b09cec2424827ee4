#pragma once

#include <QByteArray>
#include <QtGlobal>

/// What the first bytes of a picture file tell about the memory its reader
/// needs, before the reader is asked to decode anything.
namespace pictureheader {

/// Facts about one picture file, from its opening bytes.
struct Facts
{
    /// The format the bytes belong to, in the toolkit's lower-case name ("jpeg", "png", "bmp"), or empty.
    QByteArray format;
    /// The reader can decode it at a smaller size row by row, without holding the whole picture.
    bool streamsScaled = false;
    /// The reader can decode only a rectangle of it, without holding the whole picture.
    bool streamsClipped = false;
    /// Memory, in bytes per picture pixel, that the reader takes beyond the decoded image when it
    /// cannot stream (coefficients of a JPEG decoded in several passes); 0 when there is none.
    int bufferBytesPerPixel = 0;
    /// The least size of a complete file as its header describes it, or 0 when the header does not tell.
    qint64 minimumFileSize = 0;
};

/// How many opening bytes inspect() looks at, at most.
constexpr int kHeadBytes = 256 * 1024;

/// Returns what the opening bytes of a file tell: for JPEG whether its scans let the reader decode it in one pass,
/// for PNG whether it is interlaced, for uncompressed BMP how long its pixel data runs.
Facts inspect(const QByteArray& head);

} // namespace pictureheader

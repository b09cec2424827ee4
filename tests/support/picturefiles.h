#pragma once

#include <QByteArray>
#include <QColor>
#include <QSize>
#include <QString>

namespace testsupport {

/// A test picture: four quadrants, red and green above, blue and yellow below, with an optional white marker
/// block in the top-left corner; made row by row, so that pictures far larger than memory can be written.
struct QuadrantPicture
{
    QSize size;
    QSize marker; // empty: no marker

    /// Returns the colour of a pixel.
    QColor colourAt(int x, int y) const;
    /// Writes one row as 8-bit RGB triples into rgb, which holds three bytes per pixel.
    void row(int y, uchar* rgb) const;
};

/// Writes the picture as a baseline (or progressive) JPEG with libjpeg, one row at a time; returns success.
/// Progressive output holds the whole picture's coefficients: keep it small.
bool writeJpeg(const QString& path, const QuadrantPicture& picture, bool progressive = false);

/// Writes the picture as an 8-bit RGB PNG, plain or interlaced (Adam7), compressed one row at a time; returns success.
bool writePng(const QString& path, const QuadrantPicture& picture, bool interlaced = false);

/// Returns the picture as a GIF with a five-colour palette (codes of fixed width, no compression to speak of).
QByteArray gif(const QuadrantPicture& picture);

/// Returns a copy of a JPEG file whose frame header declares another size; the data stay those of the original.
QByteArray jpegDeclaring(const QByteArray& jpeg, const QSize& declared);

/// Returns a copy of a GIF whose screen and first image declare another size; the data stay those of the original.
QByteArray gifDeclaring(const QByteArray& gif, const QSize& declared);

} // namespace testsupport

#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QString>

namespace testsupport {

/// A clock that ClockPixels tells from anything else on a screen: its two colours, and a settings file that draws
/// the date and time in them.
inline const QColor kPinnedBackground(0x12, 0x34, 0x56);
inline const QColor kPinnedText(0xfe, 0xdc, 0xba);
inline const QByteArray kPinnedSettings = QByteArrayLiteral("ColorBackground=#123456\nColorText=#fedcba\nMode=4\n");

/// What share of a screenshot shows a clock drawn with a pinned background and text colour.
struct ClockPixels {
    /// Counts the pixels of the two colours in the image.
    ClockPixels(const QImage& image, const QColor& background, const QColor& text);

    /// Returns whether the image looks like the clock: mostly background, with some text.
    bool showsClock() const;
    /// Returns the counts, for failure messages.
    QString describe() const;

    qint64 total = 0;
    qint64 background = 0;
    qint64 text = 0;
};

/// Returns an image whose pixels all differ from their neighbours (translucent ones in a format with alpha), so
/// that any difference in how something is laid over them shows.
QImage patterned(QImage::Format format, const QSize& size);

/// Returns how many pixels of two images of one size differ in colour, or -1 when their sizes differ; both are
/// read as RGB32.
qint64 differingPixels(const QImage& a, const QImage& b);

} // namespace testsupport

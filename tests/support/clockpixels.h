#pragma once

#include <QColor>
#include <QImage>
#include <QString>

namespace testsupport {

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

} // namespace testsupport

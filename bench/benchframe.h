#pragma once

#include <QSize>
#include <QString>

#include <string>

#include "clock/settings.h"

#include <QDateTime>

class FrameComposer;
class QImage;

/// What every frame benchmark shares: frame sizes, the frame as the clock
/// widget renders it, a busy moment of the clock and generated pictures.
namespace benchframe {

/// The frame sizes the benchmarks run at: full HD and 4K screens.
inline const QSize kFrameSizes[] = {QSize(1920, 1080), QSize(3840, 2160)};

/// Returns an off-screen image of the clock widget's format, filled black as the widget fills a new one.
QImage makeFrame(const QSize& size);

/// Returns the default settings with a plain black background or the given picture, its layout and a face.
Settings settingsFor(const QString& picture, int imageMode, int mode);

/// Renders one whole frame of the busy moment into image with the composer the clock widget draws through.
void drawFrame(QImage& image, FrameComposer& composer, const Settings& settings);

/// Returns 31 December 23:59:59 of a leap year, where every face draws the most.
QDateTime busyMoment();

/// Returns a photo-like picture (gradients and grain) of the given size in the given format ("png", "jpg"),
/// written on first use into a temporary directory that is removed at exit.
QString picture(const QSize& size, const char* format);

/// Returns a size as "1920x1080" for benchmark names.
std::string sizeName(const QSize& size);

} // namespace benchframe

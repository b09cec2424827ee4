#pragma once

#include <QSize>
#include <QString>

#include <string>

class QImage;
class QtVisual;
class QtVisualBackground;

/// What every frame benchmark shares: frame sizes, the frame as the clock
/// widget renders it, a busy moment of the clock and generated pictures.
namespace benchframe {

/// The frame sizes the benchmarks run at: full HD and 4K screens.
inline const QSize kFrameSizes[] = {QSize(1920, 1080), QSize(3840, 2160)};

/// Returns an off-screen image of the clock widget's format, filled black as the widget fills a new one.
QImage makeFrame(const QSize& size);

/// Renders one frame into image exactly as the clock widget does, with a background painter shared by all callers.
void drawFrame(QImage& image, QtVisual* face);

/// Renders one frame into image exactly as the clock widget does, with the given background painter.
void drawFrame(QImage& image, QtVisualBackground* background, QtVisual* face);

/// Returns the background painter that drawFrame(QImage&, QtVisual*) uses.
QtVisualBackground* sharedBackground();

/// Pins the clock to 31 December 23:59:59 of a leap year, where every face draws the most.
void pinBusyMoment();

/// Returns a photo-like picture (gradients and grain) of the given size in the given format ("png", "jpg"),
/// written on first use into a temporary directory that is removed at exit.
QString picture(const QSize& size, const char* format);

/// Returns a size as "1920x1080" for benchmark names.
std::string sizeName(const QSize& size);

} // namespace benchframe

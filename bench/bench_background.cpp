// Cost of one frame of the clock widget: the floor of one plain fill, the
// background in each layout with a full-HD PNG and a 4K JPEG picture, and
// every face by its Mode number, at 1920 x 1080 and 3840 x 2160.

#include "benchframe.h"

#include "app/qtapplication.h"
#include "clock/clockreading.h"
#include "clock/qtvisualbackground.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include <iterator>
#include <string>

namespace {

struct PictureCase
{
    const char* name;
    QSize size;
    const char* format;
};
const PictureCase kPictures[] = {{"Png1080p", QSize(1920, 1080), "png"}, {"Jpeg4k", QSize(3840, 2160), "jpg"}};

struct LayoutCase
{
    const char* name;
    int imageMode;
};
const LayoutCase kLayouts[] = {{"Fit", 0}, {"Full", 1}, {"Mosaic", 2}};

// Mode numbers in order; the faces themselves come from the settings store,
// so a face finished later is measured without a change here.
const char* const kFaceNames[] = {"Abacus", "Bar", "Circular", "Date", "DateTime", "Pie", "Time", "Watch"};
constexpr int kDefaultMode = 4;

QtApplication* app()
{
    return QtApplication::instance();
}

/// Puts the settings for one case in place: background, layout and face.
void configure(const QString& picture, int imageMode, int mode)
{
    app()->setColorBackground(Qt::black);
    app()->setFilenameImage(picture);
    app()->setImageMode(imageMode);
    app()->setMode(mode);
    benchframe::pinBusyMoment();
}

/// Measures whole frames with the shared background painter; the first
/// frame, which reads and lays out the picture, is drawn before timing.
void measureFrames(benchmark::State& state, const QSize& size)
{
    QImage image = benchframe::makeFrame(size);
    benchframe::drawFrame(image, app()->visual());
    for (auto _ : state) {
        benchframe::drawFrame(image, app()->visual());
        benchmark::ClobberMemory();
    }
    clockreading::unpin();
}

void floorFill(benchmark::State& state, QSize size)
{
    QImage image = benchframe::makeFrame(size);
    const QRectF rect(QPointF(0, 0), QSizeF(size));
    for (auto _ : state) {
        QPainter painter(&image);
        painter.fillRect(rect, Qt::black);
        painter.end();
        benchmark::ClobberMemory();
    }
}

void plainColour(benchmark::State& state, QSize size)
{
    configure(QString(), 0, kDefaultMode);
    measureFrames(state, size);
}

void pictureFrame(benchmark::State& state, QSize size, PictureCase picture, LayoutCase layout)
{
    configure(benchframe::picture(picture.size, picture.format), layout.imageMode, kDefaultMode);
    measureFrames(state, size);
}

// The frame after the file changed: read, decode and lay out, then draw.
void firstFrame(benchmark::State& state, QSize size, PictureCase picture)
{
    configure(benchframe::picture(picture.size, picture.format), 0, kDefaultMode);
    QImage image = benchframe::makeFrame(size);
    for (auto _ : state) {
        QtVisualBackground background(nullptr);
        benchframe::drawFrame(image, &background, app()->visual());
        benchmark::ClobberMemory();
    }
    clockreading::unpin();
}

void face(benchmark::State& state, QSize size, int mode)
{
    configure(QString(), 0, mode);
    measureFrames(state, size);
}

template <typename Function, typename... Args>
void add(const std::string& name, Function function, Args... args)
{
    for (const QSize& size : benchframe::kFrameSizes) {
        benchmark::RegisterBenchmark((name + "/" + benchframe::sizeName(size)).c_str(), function, size, args...)
            ->Unit(benchmark::kMillisecond);
    }
}

bool registerAll()
{
    add("Floor", floorFill);
    add("Background/Colour", plainColour);
    for (const PictureCase& picture : kPictures) {
        for (const LayoutCase& layout : kLayouts)
            add(std::string("Background/") + layout.name + "/" + picture.name, pictureFrame, picture, layout);
    }
    for (const PictureCase& picture : kPictures)
        add(std::string("FirstFrame/Fit/") + picture.name, firstFrame, picture);
    for (int mode = 0; mode < int(std::size(kFaceNames)); ++mode)
        add("Face/" + std::to_string(mode) + "-" + kFaceNames[mode], face, mode);
    return true;
}

const bool g_registered = registerAll();

} // namespace

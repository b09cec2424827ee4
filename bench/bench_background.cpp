// Cost of one frame of the clock widget: the floor of one plain fill, the
// background in each layout with a full-HD PNG and a 4K JPEG picture, and
// every face by its Mode number without and with the text shadow, at 1920 x 1080 and 3840 x 2160; and a running
// clock's seconds, drawn into the whole frame and as the full-screen clock sends them.

#include "benchframe.h"

#include "clock/facetable.h"
#include "clock/framecomposer.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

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

/// Measures whole frames with one composer, as a clock widget draws them; the
/// first frame, which reads and lays out the picture, is drawn before timing.
void measureFrames(benchmark::State& state, const QSize& size, const Settings& settings)
{
    FrameComposer composer;
    QImage image = benchframe::makeFrame(size);
    benchframe::drawFrame(image, composer, settings);
    for (auto _ : state) {
        benchframe::drawFrame(image, composer, settings);
        benchmark::ClobberMemory();
    }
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
    measureFrames(state, size, benchframe::settingsFor(QString(), 0, facetable::kDefaultMode));
}

void pictureFrame(benchmark::State& state, QSize size, PictureCase picture, LayoutCase layout)
{
    const QString file = benchframe::picture(picture.size, picture.format);
    measureFrames(state, size, benchframe::settingsFor(file, layout.imageMode, facetable::kDefaultMode));
}

// The frame after the file changed: read, decode and lay out, then draw.
void firstFrame(benchmark::State& state, QSize size, PictureCase picture)
{
    const Settings settings =
        benchframe::settingsFor(benchframe::picture(picture.size, picture.format), 0, facetable::kDefaultMode);
    QImage image = benchframe::makeFrame(size);
    for (auto _ : state) {
        FrameComposer composer;
        benchframe::drawFrame(image, composer, settings);
        benchmark::ClobberMemory();
    }
}

void face(benchmark::State& state, QSize size, int mode)
{
    measureFrames(state, size, benchframe::settingsFor(QString(), 0, mode));
}

void faceWithShadow(benchmark::State& state, QSize size, int mode)
{
    Settings settings = benchframe::settingsFor(QString(), 0, mode);
    settings.textShadow = true;
    measureFrames(state, size, settings);
}

// The frame of a turning second over the last one, as a running clock draws it:
// only the parts that changed, background and all.
void secondTurn(benchmark::State& state, QSize size, int mode)
{
    const Settings settings = benchframe::settingsFor(QString(), 0, mode);
    FrameComposer composer;
    QImage image = benchframe::makeFrame(size);
    const QDateTime moments[] = {benchframe::busyMoment().addSecs(-1), benchframe::busyMoment()};
    composer.compose(image, moments[0], settings);
    int next = 1;
    for (auto _ : state) {
        composer.compose(image, moments[next], settings);
        next = 1 - next;
        benchmark::ClobberMemory();
    }
}

// A clock running second after second, as on screen: each turn shows a second it last showed a minute ago,
// and the minutes and hours go by as well, so that what is kept from one frame to the next is what a
// running clock keeps.
void runningSeconds(benchmark::State& state, QSize size, int mode)
{
    const Settings settings = benchframe::settingsFor(QString(), 0, mode);
    FrameComposer composer;
    QImage image = benchframe::makeFrame(size);
    const QDateTime start = benchframe::busyMoment();
    constexpr int kDay = 24 * 3600;
    composer.compose(image, start, settings);
    int second = 0;
    for (auto _ : state) {
        second = (second + 1) % kDay;
        composer.compose(image, start.addSecs(second), settings);
        benchmark::ClobberMemory();
    }
}

// The same running clock as the full-screen clock draws it on screen: the composer takes each second's frame,
// and only what changed is drawn, into a canvas just over it (the pixels it sends to the window).
void sentSeconds(benchmark::State& state, QSize size, int mode)
{
    const Settings settings = benchframe::settingsFor(QString(), 0, mode);
    FrameComposer composer;
    const QImage device = benchframe::makeFrame(size);
    // The canvases lie in memory kept from one second to the next, as the window's shared memory does.
    QImage kept = benchframe::makeFrame(size);
    const QDateTime start = benchframe::busyMoment();
    constexpr int kDay = 24 * 3600;
    composer.prepare(size, &device, start, settings);
    int second = 0;
    for (auto _ : state) {
        second = (second + 1) % kDay;
        const QRegion changed = composer.prepare(size, &device, start.addSecs(second), settings);
        const QRect area = changed.boundingRect();
        QImage canvas(kept.bits(), area.width(), area.height(), area.width() * 4, kept.format());
        composer.paintInto(&canvas, changed, area.topLeft());
        benchmark::DoNotOptimize(canvas.constBits());
    }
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
    for (const facetable::Face& row : facetable::faces())
        add("Face/" + std::to_string(row.mode) + "-" + row.name.toStdString(), face, row.mode);
    for (const facetable::Face& row : facetable::faces())
        add("Shadow/" + std::to_string(row.mode) + "-" + row.name.toStdString(), faceWithShadow, row.mode);
    for (const facetable::Face& row : facetable::faces())
        add("Second/" + std::to_string(row.mode) + "-" + row.name.toStdString(), secondTurn, row.mode);
    for (const facetable::Face& row : facetable::faces())
        add("Running/" + std::to_string(row.mode) + "-" + row.name.toStdString(), runningSeconds, row.mode);
    for (const facetable::Face& row : facetable::faces())
        add("Sent/" + std::to_string(row.mode) + "-" + row.name.toStdString(), sentSeconds, row.mode);
    return true;
}

const bool g_registered = registerAll();

} // namespace

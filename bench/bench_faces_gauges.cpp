#include "clock/settings.h"
#include "faces/qtvisualcircular.h"
#include "faces/qtvisualpie.h"
#include "faces/qtvisualwatch.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

// The pieces that the pie, circular and watch frames are made of, one at a
// time, so that a change in one gauge's cost shows apart from the frame's.
namespace {

constexpr QSize kFrame(1920, 1080);
const QRectF kCell(0, 0, 640, 540);

QImage blackFrame()
{
    QImage image(kFrame, QImage::Format_RGB32);
    image.fill(Qt::black);
    return image;
}

// Argument: the filled share in percent (0, 50, 100).
void BM_PieGauge(benchmark::State& state)
{
    QImage image = blackFrame();
    const double span = 5760.0 * double(state.range(0)) / 100.0;
    const Settings settings = Settings::defaults();
    const QFont font = settings.fontText;
    for (auto _ : state) {
        QPainter painter(&image);
        painter.setFont(font);
        QtVisualPie::drawPie(&painter, kCell, 2024, span, settings);
    }
}

void BM_CircularGauge(benchmark::State& state)
{
    QImage image = blackFrame();
    const double span = 360.0 * double(state.range(0)) / 100.0;
    const Settings settings = Settings::defaults();
    const QFont font = settings.fontText;
    for (auto _ : state) {
        QPainter painter(&image);
        painter.setFont(font);
        QtVisualCircular::drawCircular(&painter, kCell, 2024, span, settings);
    }
}

void BM_Watch(benchmark::State& state)
{
    QImage image = blackFrame();
    const QRectF rect(QPointF(0, 0), QSizeF(kFrame));
    for (auto _ : state) {
        QPainter painter(&image);
        QtVisualWatch::drawWatch(&painter, rect, QTime(10, 30), Qt::lightGray, Qt::darkBlue);
    }
}

} // namespace

BENCHMARK(BM_PieGauge)->Arg(0)->Arg(50)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CircularGauge)->Arg(0)->Arg(50)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Watch)->Unit(benchmark::kMicrosecond);

#include "platform/windowpixels.h"
#include "support/clockpixels.h"
#include "support/testmain.h"

#include <QPainter>
#include <QScreen>
#include <QWindow>

// Pixels sent straight to a window reach the X server as they were drawn, whichever way they travel: in the
// requests themselves, in the file of shared memory kept for the parts of a frame, or in a file of their own
// for a whole frame; and canvas after canvas, without waiting between them.

using testsupport::differingPixels;

namespace {

constexpr int kShowTimeoutMs = 10000;
const QSize kWindowSize(1200, 1000); // a whole window is more than a million pixels

// A different pixel everywhere, and in every canvas: a part sent from the wrong place shows.
QImage patterned(QImage canvas, int index)
{
    for (int y = 0; y < canvas.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(canvas.scanLine(y));
        for (int x = 0; x < canvas.width(); ++x)
            line[x] = qRgb((x * 7 + index * 50) & 0xff, (y * 5 + index * 20) & 0xff, (x + y + index * 90) & 0xff);
    }
    return canvas;
}

} // namespace

class TestWindowPixels : public QObject
{
    Q_OBJECT

private slots:
    void windowShowsWhatWasSent_data();
    void windowShowsWhatWasSent();
};

void TestWindowPixels::windowShowsWhatWasSent_data()
{
    QTest::addColumn<QVector<QRect>>("canvases");

    // Each canvas is drawn and sent at once after the last: the whole window first (in a file of its own),
    // then these, each as its left half and its bottom-right quarter.
    QTest::newRow("small, in requests") << QVector<QRect>{{10, 20, 100, 80}};
    QTest::newRow("a gauge's part, in the kept file") << QVector<QRect>{{50, 40, 400, 300}};
    QTest::newRow("the kept file, canvas after canvas")
        << QVector<QRect>{{50, 40, 400, 300}, {300, 200, 500, 400}, {0, 0, 200, 100}, {700, 600, 480, 390}};
    QTest::newRow("kept, whole, kept")
        << QVector<QRect>{{50, 40, 400, 300}, {0, 0, 1200, 1000}, {600, 500, 300, 300}};
    QTest::newRow("one column, one row") << QVector<QRect>{{1199, 0, 1, 1000}, {0, 999, 1200, 1}};
}

void TestWindowPixels::windowShowsWhatWasSent()
{
    QFETCH(QVector<QRect>, canvases);

    QWindow window;
    window.setSurfaceType(QSurface::RasterSurface);
    window.setFlags(Qt::X11BypassWindowManagerHint | Qt::FramelessWindowHint);
    window.setGeometry(QRect(QPoint(100, 50), kWindowSize));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const std::unique_ptr<platform::WindowPixels> pixels = platform::WindowPixels::forWindow(&window);
    // The test server keeps 32-bit true-colour windows, which take pixels straight.
    QVERIFY(pixels);

    QImage expected(kWindowSize, QImage::Format_RGB32);
    const auto sendCanvas = [&](const QRect& place, int index, const QRegion& parts) {
        QImage canvas = patterned(pixels->canvas(place), index);
        QCOMPARE(canvas.size(), place.size());
        QPainter painter(&expected);
        for (const QRect& part : parts)
            painter.drawImage(part.translated(place.topLeft()), canvas, part);
        pixels->send(canvas, parts, place.topLeft());
    };
    sendCanvas(QRect(QPoint(0, 0), kWindowSize), 0, QRect(QPoint(0, 0), kWindowSize));
    for (int i = 0; i < canvases.size(); ++i) {
        const QRect& place = canvases.at(i);
        const QRect leftHalf(0, 0, qMax(1, place.width() / 2), place.height());
        const QRect quarter(place.width() / 2, place.height() / 2, place.width() - place.width() / 2,
                            place.height() - place.height() / 2);
        sendCanvas(place, i + 1, QRegion(leftHalf) | quarter);
    }

    qint64 differing = -1;
    QTRY_VERIFY2_WITH_TIMEOUT(
        (differing = differingPixels(
             window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32), expected))
            == 0,
        qPrintable(QStringLiteral("%1 pixels differ").arg(differing)), kShowTimeoutMs);
}

VESPERA_TEST_MAIN_X11(TestWindowPixels)
#include "tst_windowpixels.moc"

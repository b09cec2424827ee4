#include "platform/windowpixels.h"
#include "support/clockpixels.h"
#include "support/sentcanvases.h"
#include "support/testmain.h"

#include <QScreen>
#include <QWindow>

// Pixels sent straight to a window reach the X server as they were drawn, whichever way they travel: in the
// requests themselves, in the file of shared memory kept for the parts of a frame, or in a file of their own
// for a whole frame; and canvas after canvas, without waiting between them.

using testsupport::differingPixels;

namespace {

constexpr int kShowTimeoutMs = 10000;
const QSize kWindowSize(1200, 1000); // a whole window is more than a million pixels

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
    // About eight a round of the kept file: placed where earlier ones lay once the server has copied those.
    QVector<QRect> rounds;
    for (int canvas = 0; canvas < 30; ++canvas)
        rounds.append(QRect(QPoint(canvas * 23 % 700, canvas * 31 % 600), QSize(400 + canvas % 3, 300)));
    QTest::newRow("round the kept file, four times") << rounds;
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

    const QImage expected = testsupport::sendCanvases(*pixels, kWindowSize, canvases);
    QVERIFY(!expected.isNull());

    qint64 differing = -1;
    QTRY_VERIFY2_WITH_TIMEOUT(
        (differing = differingPixels(
             window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32), expected))
            == 0,
        qPrintable(QStringLiteral("%1 pixels differ").arg(differing)), kShowTimeoutMs);
}

VESPERA_TEST_MAIN_X11(TestWindowPixels)
#include "tst_windowpixels.moc"

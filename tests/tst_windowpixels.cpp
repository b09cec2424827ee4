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
// A whole window is more than a million pixels; half of it is more than the kept file's round.
const QSize kWindowSize(2400, 1500);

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
        << QVector<QRect>{{50, 40, 400, 300}, {0, 0, 2400, 1500}, {600, 500, 300, 300}};
    // About eight a round of the kept file: placed where earlier ones lay once the server has copied those.
    QVector<QRect> rounds;
    for (int canvas = 0; canvas < 30; ++canvas)
        rounds.append(QRect(QPoint(canvas * 23 % 700, canvas * 31 % 600), QSize(400 + canvas % 3, 300)));
    QTest::newRow("round the kept file, four times") << rounds;
    // Longer than a round, as a gauge's minute's turn is: kept from the file's start, over the round's canvases.
    QVector<QRect> minute = rounds.mid(0, 5);
    minute << QRect(100, 200, 1400, 1100) << QRect(30, 40, 400, 300) << QRect(1000, 100, 1400, 1100);
    QTest::newRow("seconds and a minute's turn") << minute;
    QTest::newRow("one column, one row") << QVector<QRect>{{2399, 0, 1, 1500}, {0, 1499, 2400, 1}};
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

int main(int argc, char** argv)
{
    testsupport::startXServer(QStringLiteral("2560x1600x24"));
    QtApplication app(argc, argv);
    TestWindowPixels test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_windowpixels.moc"

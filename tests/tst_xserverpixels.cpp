#include "support/nestedxserver.h"
#include "support/testmain.h"
#include "support/vesperarun.h"
#include "support/xdisplay.h"

#include <csignal>

// The full-screen clock on X servers that take its pixels in different ways: in shared memory, in requests
// of the connection that must be short, and at 16 bits a pixel, where the toolkit sends them.

using testsupport::NestedXServer;
using testsupport::VesperaRun;
using testsupport::XDisplay;

namespace {

const QString kExecutable = QStringLiteral(VESPERA_EXECUTABLE);
constexpr int kPaintTimeoutMs = 10000;
constexpr int kExitTimeoutMs = 3000;
const QColor kBackground(0x20, 0x40, 0x80);

// Pixels of the text colour (white): the time and the date show.
int textPixels(const QImage& shot)
{
    int count = 0;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x)
            count += qGray(shot.pixel(x, y)) > 200;
    }
    return count;
}

// Whether the pixel is the background colour, as near as a server of fewer bits a pixel keeps it.
bool isBackground(QRgb pixel)
{
    return qAbs(qRed(pixel) - kBackground.red()) <= 8 && qAbs(qGreen(pixel) - kBackground.green()) <= 8
        && qAbs(qBlue(pixel) - kBackground.blue()) <= 8;
}

} // namespace

class TestXServerPixels : public QObject
{
    Q_OBJECT

private slots:
    void clockShowsAndKeepsTime_data();
    void clockShowsAndKeepsTime();
};

void TestXServerPixels::clockShowsAndKeepsTime_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QStringList>("options");

    // A whole frame of more than a million pixels goes in shared memory.
    QTest::newRow("shared memory") << QSize(1600, 900) << QStringList{"-screen", "1600x900"};
    // A whole frame (8 MB) is more than the longest request the server is told to take (1 MB).
    QTest::newRow("no shared memory, frame larger than a request")
        << QSize(1920, 1080) << QStringList{"-screen", "1920x1080", "-extension", "MIT-SHM", "-maxbigreqsize", "1"};
    QTest::newRow("16 bits a pixel") << QSize(800, 600) << QStringList{"-screen", "800x600x16"};
}

void TestXServerPixels::clockShowsAndKeepsTime()
{
    QFETCH(QSize, size);
    QFETCH(QStringList, options);
    const QRect screen(QPoint(0, 0), size);

    NestedXServer server(options);
    QVERIFY2(server.isRunning(), qPrintable(server.output()));
    XDisplay x(server.display());
    QVERIFY(x.isOpen());

    VesperaRun run(kExecutable, server.display());
    run.writeSettings(QStringLiteral("ColorBackground=%1\nColorText=#ffffff\nMode=4\nTimeFormat=hh:mm:ss\n")
                          .arg(kBackground.name())
                          .toLatin1());
    QVERIFY(run.start({QStringLiteral("/s")}));
    QVERIFY2(x.waitForProgramWindows(run.pid(), 1).size() == 1, qPrintable(run.report()));

    // The face on the background colour, corners and all.
    QImage first;
    const bool shown = QTest::qWaitFor(
        [&] {
            first = x.grab(screen);
            return textPixels(first) > 500 && isBackground(first.pixel(0, 0))
                && isBackground(first.pixel(screen.width() - 1, screen.height() - 1));
        },
        kPaintTimeoutMs);
    QVERIFY2(shown, qPrintable(QStringLiteral("%1 text pixels; %2").arg(textPixels(first)).arg(run.report())));

    // The seconds turn.
    QImage later;
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     later = x.grab(screen);
                     return later != first && textPixels(later) > 500;
                 },
                 kPaintTimeoutMs),
             qPrintable(run.report()));

    // The server took every request: a request too long or a segment it could not map would show here.
    QVERIFY2(!run.errorOutput().contains(QLatin1String("XCB error")), qPrintable(run.report()));
    run.sendSignal(SIGTERM);
    QVERIFY2(run.waitForExit(kExitTimeoutMs), qPrintable(run.report()));
    QVERIFY2(run.exitedCleanly(), qPrintable(run.report()));
}

VESPERA_TEST_MAIN_X11(TestXServerPixels)
#include "tst_xserverpixels.moc"

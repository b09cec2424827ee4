#include "support/nestedxserver.h"
#include "support/testmain.h"
#include "support/vesperarun.h"
#include "support/xdisplay.h"

#include <algorithm>
#include <memory>

// The Screens setting on two monitors: which of them shows the clock, what
// the other shows, and that input on either still ends the run.

using testsupport::NestedXServer;
using testsupport::VesperaRun;
using testsupport::XDisplay;

namespace {

const QString kExecutable = QStringLiteral(VESPERA_EXECUTABLE);
constexpr int kExitTimeoutMs = 3000;
constexpr int kPaintTimeoutMs = 10000;
const QColor kBackground(0x20, 0x30, 0x40);
const QRect kPrimary(0, 0, 1920, 1080);
const QRect kSecondary(1920, 0, 1280, 1024);

// Pixels of the text colour (white): the face is on that monitor.
int textPixels(const QImage& shot)
{
    int count = 0;
    for (int y = 0; y < shot.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(shot.constScanLine(y));
        for (int x = 0; x < shot.width(); ++x)
            count += qGray(line[x]) > 200;
    }
    return count;
}

bool allBackground(const QImage& shot)
{
    for (int y = 0; y < shot.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(shot.constScanLine(y));
        for (int x = 0; x < shot.width(); ++x) {
            if ((line[x] & 0xffffff) != (kBackground.rgb() & 0xffffff))
                return false;
        }
    }
    return true;
}

} // namespace

class TestScreens : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void twoMonitors_data();
    void twoMonitors();

private:
    std::unique_ptr<NestedXServer> m_nested;
};

void TestScreens::initTestCase()
{
    // Two heads side by side as Xinerama reports them; without RANDR the
    // toolkit takes its screens from Xinerama, the first being the primary.
    m_nested = std::make_unique<NestedXServer>(QStringList{"-screen", "1920x1080", "-screen", "1280x1024",
                                                           "+xinerama", "-extension", "RANDR"});
    QVERIFY2(m_nested->isRunning(), qPrintable(m_nested->output()));
}

void TestScreens::cleanupTestCase()
{
    m_nested.reset();
}

void TestScreens::twoMonitors_data()
{
    QTest::addColumn<int>("screens");
    QTest::addColumn<int>("keyOn");
    QTest::newRow("main monitor only, key on the main one") << 1 << 0;
    QTest::newRow("main monitor only, key on the other one") << 1 << 1;
    QTest::newRow("every monitor, key on the other one") << 0 << 1;
}

void TestScreens::twoMonitors()
{
    QFETCH(int, screens);
    QFETCH(int, keyOn);
    XDisplay x(m_nested->display());
    QVERIFY(x.isOpen());
    QVERIFY(x.movePointer(100, 100));

    VesperaRun run(kExecutable, m_nested->display());
    run.writeSettings(QStringLiteral("Screens=%1\nColorBackground=%2\nColorText=#ffffff\n")
                          .arg(screens)
                          .arg(kBackground.name())
                          .toLatin1());
    QVERIFY(run.start({QStringLiteral("/s")}));
    QVector<quint32> windows = x.waitForProgramWindows(run.pid(), 2);
    QVERIFY2(windows.size() == 2, qPrintable(run.report()));
    for (const quint32 window : windows)
        QVERIFY2(x.ping(window), qPrintable(run.report()));
    std::sort(windows.begin(), windows.end(),
              [&](quint32 a, quint32 b) { return x.rootGeometry(a).x() < x.rootGeometry(b).x(); });
    // Both monitors are covered, the plain one too.
    QCOMPARE(x.rootGeometry(windows.at(0)), kPrimary);
    QCOMPARE(x.rootGeometry(windows.at(1)), kSecondary);

    // The primary shows the face; the other the face too, or nothing but the background colour.
    const bool faceOnOther = screens == 0;
    QImage main;
    QImage other;
    const bool painted = QTest::qWaitFor(
        [&] {
            main = x.grab(kPrimary);
            other = x.grab(kSecondary);
            return textPixels(main) > 100 && (faceOnOther ? textPixels(other) > 100 : allBackground(other));
        },
        kPaintTimeoutMs);
    QVERIFY2(painted, qPrintable(QStringLiteral("text pixels: %1 and %2; %3")
                                     .arg(textPixels(main))
                                     .arg(textPixels(other))
                                     .arg(run.report())));
    if (!faceOnOther) {
        // Still plain a second later: nothing is drawn there over time.
        QTest::qWait(1100);
        QVERIFY(allBackground(x.grab(kSecondary)));
    }

    const QRect target = x.rootGeometry(windows.at(keyOn));
    QVERIFY(x.movePointer(target.center().x(), target.center().y()));
    QVERIFY(x.xdotool({"windowfocus", "--sync", QString::number(windows.at(keyOn))}));
    QVERIFY(x.xdotool({"key", "a"}));
    QVERIFY2(run.waitForExit(kExitTimeoutMs), qPrintable(run.report()));
    QVERIFY2(run.exitedCleanly(), qPrintable(run.report()));
}

VESPERA_TEST_MAIN_X11(TestScreens)
#include "tst_screens.moc"

// Vespera.scr, the Windows program, run under Wine on a private Xvfb with a
// private prefix: the full-screen, preview and settings runs and the About
// dialog's Windows sources.
#include "windows/wineprefix.h"

#include "app/qtapplication.h"
#include "support/clockpixels.h"
#include "support/nestedxserver.h"
#include "support/testenvironment.h"
#include "support/xdisplay.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using testsupport::ClockPixels;
using testsupport::NestedXServer;
using testsupport::RegistryValue;
using testsupport::WinePrefix;
using testsupport::XDisplay;

namespace {

// The paths below are built from this one. Objects of one source file are initialized in the order
// of their definitions, so it has to stay first.
const QString kWindowsBuild = QStringLiteral(VESPERA_WINDOWS_BUILD_DIR);
const QString kScreenSaver = kWindowsBuild + QStringLiteral("/Vespera.scr");
const QString kPreviewHost = kWindowsBuild + QStringLiteral("/tests/windows/win32/previewhost.exe");
const QString kAboutTest = kWindowsBuild + QStringLiteral("/tests/windows/win32/tst_winabout.exe");
const QString kInstaller = kWindowsBuild + QStringLiteral("/Vespera-" VESPERA_VERSION "-setup.exe");
const QString kKey = QStringLiteral("HKCU\\Software\\Vespera");
const QString kDesktopKey = QStringLiteral("HKCU\\Control Panel\\Desktop");
// An installation may be registered for the user or for the machine. The installer test takes the
// first key that has values, and wants both empty after uninstalling.
const QStringList kUninstallKeys{
    QStringLiteral("HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Vespera"),
    QStringLiteral("HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Vespera")};

// A run's start includes Wine's own; generous, to catch hangs only.
const int kStartMs = testsupport::scaledMs(30000);
const int kExitMs = testsupport::scaledMs(1000);
// The preview looks for its host once a second.
const int kHostGoneExitMs = testsupport::scaledMs(2500);

/// One run of a Windows program in the prefix.
class WineRun
{
public:
    WineRun(const WinePrefix& prefix, const QString& program, const QStringList& arguments)
    {
        prefix.start(m_process, program, arguments);
        m_process.waitForStarted();
    }
    // A failed check returns from a test at once; killing the program here keeps it from running
    // on into the next test. The wait lets the process end before its QProcess is destroyed.
    ~WineRun()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }
    QProcess& process() { return m_process; }
    qint64 pid() const { return m_process.processId(); }
    // The state comes first because waitForFinished returns false for a process that has already
    // ended.
    bool waitForExit(int ms) { return m_process.state() == QProcess::NotRunning || m_process.waitForFinished(ms); }
    bool exitedCleanly() const
    {
        // An exit code means something only after a normal exit, so a crash is ruled out before
        // the code is compared.
        return m_process.state() == QProcess::NotRunning && m_process.exitStatus() == QProcess::NormalExit
               && m_process.exitCode() == 0;
    }
    // Reading takes the output out of the process's buffers, so a second report holds only what
    // came since the first.
    QString report()
    {
        return QStringLiteral("state %1, exit code %2, output: %3")
            .arg(m_process.state())
            .arg(m_process.exitCode())
            .arg(QString::fromLocal8Bit(m_process.readAllStandardError() + m_process.readAllStandardOutput()));
    }

private:
    QProcess m_process;
};

// Waits until the image the grab function returns shows the pinned clock; returns the milliseconds that took, or -1.
template<typename Grab>
qint64 waitForClock(Grab grab, QString* description, int timeoutMs = kStartMs)
{
    // Counts from this call, not from the program's start. A caller that wants the whole start-up
    // time keeps a timer of its own, as fullScreen does.
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs) {
        // Each round grabs anew and overwrites the description, so after a timeout the caller can
        // print what the last image looked like.
        const ClockPixels pixels(grab(), testsupport::kPinnedBackground, testsupport::kPinnedText);
        *description = pixels.describe();
        if (pixels.showsClock())
            return timer.elapsed();
        QTest::qWait(50);
    }
    // Zero is a valid result, when the first image already shows the clock, so callers test for >=
    // 0.
    return -1;
}

} // namespace

/// The Windows program under Wine.
class TestWine : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    // Qt Test calls this before each test function and again before each data row.
    void init();

    void fullScreen_data();
    void fullScreen();
    void fullScreenOnTwoMonitors();
    void preview();
    void previewWithoutHost_data();
    void previewWithoutHost();
    // Qt Test runs the slots in the order declared here. This test has to stay before
    // brokenValuesTakeDefaults, which compares with the values it collects.
    void settingsRunSavesEveryValue_data();
    void settingsRunSavesEveryValue();
    void copyUsesKeyOfItsName();
    void brokenValuesTakeDefaults_data();
    void brokenValuesTakeDefaults();
    void aboutRowsComeFromWindows();
    void selfContainedWithVersion();
    void installerInstallsAndUninstalls();

private:
    // Pins the shared prefix; the overload below serves a test with a prefix of its own, such as
    // the one for two monitors.
    void pinClock() { pinClock(*m_prefix); }
    static void pinClock(const WinePrefix& prefix);
    QMap<QString, RegistryValue> runSettings(const QString& program, const QStringList& arguments, const QString& key);

    // Declared before the prefix, which is given this display's name, and so destroyed after it.
    std::unique_ptr<XDisplay> m_x;
    std::unique_ptr<WinePrefix> m_prefix;
    // What the settings dialog stores when it starts from an empty key; filled by
    // settingsRunSavesEveryValue.
    QMap<QString, RegistryValue> m_defaults;
};

void TestWine::initTestCase()
{
    QVERIFY2(QFile::exists(kScreenSaver),
             qPrintable(kScreenSaver + QStringLiteral(" is missing: scripts/build-windows.sh builds it")));
    m_x = std::make_unique<XDisplay>(qEnvironmentVariable("DISPLAY"));
    QVERIFY(m_x->isOpen());
    m_prefix = std::make_unique<WinePrefix>(m_x->name());
    QVERIFY2(m_prefix->isReady(), qPrintable(m_prefix->error()));
}

void TestWine::cleanupTestCase()
{
    m_prefix.reset();
}

void TestWine::init()
{
    // Gives each row an empty settings key. The result is not checked, since deleting fails when
    // the key is not there, as after a run that stored nothing. Without /f, reg would ask for
    // confirmation.
    m_prefix->reg({QStringLiteral("delete"), kKey, QStringLiteral("/f")});
}

void TestWine::pinClock(const WinePrefix& prefix)
{
    // A failure here returns from this helper only: it is recorded, but the calling test goes on.
    // The two values written here are the ones the tests count later when they check that a run
    // stored nothing more.
    QVERIFY(prefix.setText(kKey, QStringLiteral("ColorBackground"), testsupport::kPinnedBackground.name()));
    QVERIFY(prefix.setText(kKey, QStringLiteral("ColorText"), testsupport::kPinnedText.name()));
}

void TestWine::fullScreen_data()
{
    // The input is sent in either mode: with manualClose false it has to end the run, with true it
    // must not.
    QTest::addColumn<bool>("manualClose");
    QTest::addColumn<QStringList>("input");
    QTest::newRow("key") << false << QStringList{"key", "a"};
    QTest::newRow("click") << false << QStringList{"click", "1"};
    QTest::newRow("manual close: key and click stay, close request ends") << true << QStringList{"key", "a"};
}

void TestWine::fullScreen()
{
    QFETCH(bool, manualClose);
    QFETCH(QStringList, input);
    pinClock();
    QVERIFY(m_prefix->setText(kKey, QStringLiteral("ManualClose"), manualClose ? "true" : "false"));
    // The centre of the 1920x1080 screen. The pointer is placed before the program starts, so the
    // test moves it no more during the run.
    QVERIFY(m_x->movePointer(960, 540));

    QElapsedTimer starting;
    // Started before the process, so the time reported below includes Wine's start and the wait
    // for the window, which waitForClock does not see.
    starting.start();
    WineRun run(*m_prefix, kScreenSaver, {QStringLiteral("/s")});
    const QVector<quint32> windows = m_x->waitForProgramWindows(run.pid(), 1, kStartMs);
    QVERIFY2(windows.size() == 1, qPrintable(run.report()));
    QCOMPARE(m_x->rootGeometry(windows.first()), QRect(0, 0, 1920, 1080));
    QString pixels;
    const qint64 firstFrameMs = waitForClock([&] { return m_x->grab(QRect(0, 0, 1920, 1080)); }, &pixels);
    QVERIFY2(firstFrameMs >= 0, qPrintable(pixels));
    qInfo("first frame %lld ms after the start", starting.elapsed());
    QVERIFY(m_x->cursorIsBlank());

    // xdotool sends keys to whichever window has the focus. --sync waits until the change has
    // happened; without it the key could go elsewhere.
    QVERIFY(m_x->xdotool({"windowfocus", "--sync", QString::number(windows.first())}));
    if (manualClose) {
        QVERIFY(m_x->xdotool(input));
        QVERIFY(m_x->xdotool({"click", "1"}));
        // This wait has to time out. Its 1500 ms are longer than the 1000 ms in which a run must
        // end, both scaled alike, so a program that took the input as its end would be gone by
        // now.
        QVERIFY2(!run.waitForExit(testsupport::scaledMs(1500)), qPrintable(run.report()));
        QVERIFY(m_x->cursorIsBlank());
        m_x->requestClose(windows.first());
    } else {
        QVERIFY(m_x->xdotool(input));
    }
    // Starts after the input was sent, so the time xdotool itself takes does not count against the
    // limit.
    QElapsedTimer ending;
    ending.start();
    QVERIFY2(run.waitForExit(kExitMs), qPrintable(QStringLiteral("still running after %1 ms: %2")
                                                      .arg(ending.elapsed())
                                                      .arg(run.report())));
    QVERIFY2(run.exitedCleanly(), qPrintable(run.report()));
    // Full screen never writes the settings.
    QCOMPARE(m_prefix->values(kKey).value(QStringLiteral("ManualClose")).data,
             QString::fromLatin1(manualClose ? "true" : "false"));
    // The two pinned colours and ManualClose. A fourth value would have been written by the
    // program.
    QCOMPARE(m_prefix->values(kKey).size(), 3);
}

// Two heads side by side, which Wine learns of through Xinerama (with RandR it
// would see the one output that a nested server's RandR reports).
void TestWine::fullScreenOnTwoMonitors()
{
    // The heads differ in size, so a window laid out with the measures of the wrong one is
    // noticed.
    NestedXServer nested({"-screen", "1280x720", "-screen", "1024x768", "+xinerama", "-extension", "RANDR"});
    QVERIFY2(nested.isRunning(), qPrintable(nested.output()));
    // The shared prefix was made for the main display, so the nested server gets a prefix of its
    // own.
    WinePrefix prefix(nested.display());
    QVERIFY2(prefix.isReady(), qPrintable(prefix.error()));
    QByteArray monitors;
    // The helper prints the number of monitors Wine sees. Any number but 2 says something about
    // this machine and not about the program, so the test is skipped then.
    QCOMPARE(prefix.run(kPreviewHost, {QStringLiteral("monitors")}, kStartMs, &monitors), 0);
    if (monitors.trimmed() != "2")
        QSKIP(qPrintable(QStringLiteral("Wine reports %1 monitors here").arg(QString::fromLatin1(monitors.trimmed()))));
    // This prefix has its own registry; colours pinned in the shared one would not be found here.
    pinClock(prefix);

    XDisplay x(nested.display());
    WineRun run(prefix, kScreenSaver, {QStringLiteral("/s")});
    const QVector<quint32> windows = x.waitForProgramWindows(run.pid(), 2, kStartMs);
    QVERIFY2(windows.size() == 2, qPrintable(run.report()));
    // The windows may be found in either order, so their rectangles are collected and each head is
    // looked up among them.
    QVector<QRect> covered;
    for (quint32 window : windows)
        covered.append(x.rootGeometry(window));
    // The second head begins where the first one ends, at x = 1280. Each head must be covered by a
    // window of exactly its size and show a clock of its own.
    for (const QRect& head : {QRect(0, 0, 1280, 720), QRect(1280, 0, 1024, 768)}) {
        QVERIFY2(covered.contains(head), qPrintable(QStringLiteral("%1 windows").arg(covered.size())));
        QString pixels;
        QVERIFY2(waitForClock([&] { return x.grab(head); }, &pixels) >= 0, qPrintable(pixels));
    }
    // Only one window gets the focus and the key, yet the whole process has to end, and both
    // windows with it.
    QVERIFY(x.xdotool({"windowfocus", "--sync", QString::number(windows.last())}));
    QVERIFY(x.xdotool({"key", "a"}));
    QVERIFY2(run.waitForExit(kExitMs), qPrintable(run.report()));
    QVERIFY2(run.exitedCleanly(), qPrintable(run.report()));
}

void TestWine::preview()
{
    pinClock();
    WineRun host(*m_prefix, kPreviewHost, {});
    QElapsedTimer starting;
    starting.start();
    // The first line of three numbers: handle, client width and height.
    QStringList fields;
    // Lines that do not have exactly three fields are passed over. Waiting in steps of 100 ms
    // keeps the overall deadline in force while the host prints nothing.
    while (fields.size() != 3 && starting.elapsed() < kStartMs) {
        if (!host.process().canReadLine())
            host.process().waitForReadyRead(100);
        else
            fields = QString::fromLatin1(host.process().readLine()).simplified().split(QLatin1Char(' '));
    }
    QVERIFY2(fields.size() == 3, qPrintable(host.report()));
    const QVector<quint32> hostWindows = m_x->waitForProgramWindows(host.pid(), 1, kStartMs);
    QVERIFY2(hostWindows.size() == 1, qPrintable(host.report()));
    const QRect hostRect = m_x->rootGeometry(hostWindows.first());
    // The X window must be as large as the client area the host reported, because the grab further
    // down uses this rectangle.
    QCOMPARE(hostRect.size(), QSize(fields.at(1).toInt(), fields.at(2).toInt()));

    // The handle is passed on as the text the host printed, with no conversion on the way.
    WineRun run(*m_prefix, kScreenSaver, {QStringLiteral("/p"), fields.at(0)});
    // The preview becomes a visible child window covering the host's client area.
    const QString covering = QStringLiteral("child 0 0 %1 %2 child-style").arg(fields.at(1), fields.at(2));
    // Filled with the host's answer to "child". For a client area of 152 by 112 the loop ends on
    // "child 0 0 152 112 child-style"; until then the preview may not be embedded yet, or not at
    // its final size.
    QString child;
    QElapsedTimer embedding;
    embedding.start();
    while (child != covering && embedding.elapsed() < kStartMs) {
        QTest::qWait(200);
        // Drops answers still waiting from earlier rounds, so that the line read next belongs to
        // the question asked now.
        host.process().readAll();
        host.process().write("child\n");
        if (host.process().waitForReadyRead(kStartMs))
            child = QString::fromLatin1(host.process().readLine()).trimmed();
    }
    QCOMPARE(child, covering);
    QVERIFY(run.process().state() == QProcess::Running);
    // Wine draws no child window of another process into its host's X
    // window, so what shows there is the host's own green.
    QString pixels;
    // The check that follows is expected to fail, and Continue lets the test go on after it.
    // Should it pass one day, Qt Test reports an unexpected pass, which counts as a failure. The
    // check normally runs to its timeout, hence 3 seconds and not the full start limit.
    QEXPECT_FAIL("", "Wine does not draw a child window of another process", Continue);
    QVERIFY2(waitForClock([&] { return m_x->grab(hostRect); }, &pixels, testsupport::scaledMs(3000)) >= 0,
             qPrintable(pixels));

    // Only the window goes; the host process still answers and runs until "quit". The preview
    // therefore has to notice the missing window itself.
    host.process().write("destroy\n");
    QVERIFY(host.process().waitForReadyRead(kStartMs));
    QElapsedTimer ending;
    ending.start();
    // With a look once a second, up to 1000 ms pass before the loss is noticed, which leaves 1500
    // ms of the limit for ending.
    QVERIFY2(run.waitForExit(kHostGoneExitMs), qPrintable(run.report()));
    QVERIFY2(run.exitedCleanly(), qPrintable(run.report()));
    qInfo("preview ended %lld ms after its host window", ending.elapsed());
    // Still only the two pinned colours: the preview has stored nothing.
    QCOMPARE(m_prefix->values(kKey).size(), 2);
    host.process().write("quit\n");
    QVERIFY(host.waitForExit(kStartMs));
}

void TestWine::previewWithoutHost_data()
{
    // Three ways to have no host: a number that names no window, a text that is no number, and the
    // null handle.
    QTest::addColumn<QString>("handle");
    QTest::newRow("no such window") << QStringLiteral("123456");
    QTest::newRow("not a number") << QStringLiteral("window");
    QTest::newRow("zero") << QStringLiteral("0");
}

void TestWine::previewWithoutHost()
{
    QFETCH(QString, handle);
    WineRun run(*m_prefix, kScreenSaver, {QStringLiteral("/p"), handle});
    // The program has to end by itself. A run that opened a window and waited for the user would
    // exceed this limit.
    QVERIFY2(run.waitForExit(kStartMs), qPrintable(run.report()));
    QVERIFY2(run.exitedCleanly(), qPrintable(run.report()));
    QVERIFY(m_prefix->values(kKey).isEmpty());
}

// Runs a settings dialog, closes it as the window system would, and returns what is stored under the key then.
QMap<QString, RegistryValue> TestWine::runSettings(const QString& program, const QStringList& arguments,
                                                   const QString& key)
{
    // Callers may have put values under the key beforehand, so an early write shows as a
    // difference from this state and not as a key that is no longer empty.
    const QMap<QString, RegistryValue> before = m_prefix->values(key);
    WineRun run(*m_prefix, program, arguments);
    const QVector<quint32> windows = m_x->waitForProgramWindows(run.pid(), 1, kStartMs);
    if (windows.isEmpty()) {
        // QVERIFY returns without a value and so does not compile in a function that returns one.
        // Failures are printed as warnings, and the empty map makes the caller's checks fail.
        qWarning("no settings dialog: %s", qPrintable(run.report()));
        return {};
    }
    // Nothing is written while the dialog is open.
    QTest::qWait(500);
    // A write this early only prints a warning; the run goes on and its values are still returned.
    if (m_prefix->values(key) != before)
        qWarning("the settings were written before the dialog closed");
    m_x->requestClose(windows.first());
    if (!run.waitForExit(kStartMs) || !run.exitedCleanly()) {
        qWarning("the settings run did not end cleanly: %s", qPrintable(run.report()));
        return {};
    }
    // Read only after the process has ended, so what it writes while closing is included.
    return m_prefix->values(key);
}

void TestWine::settingsRunSavesEveryValue_data()
{
    // Each of these command lines has to open the dialog, including one with a number attached to
    // /c and one the program does not know.
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("/c") << QStringList{"/c"};
    QTest::newRow("/c:1234") << QStringList{"/c:1234"};
    QTest::newRow("no argument") << QStringList{};
    QTest::newRow("anything else") << QStringList{"/x", "7"};
}

void TestWine::settingsRunSavesEveryValue()
{
    QFETCH(QStringList, arguments);
    // init has emptied the key, so everything found now is a default that the program stored.
    const QMap<QString, RegistryValue> values = runSettings(kScreenSaver, arguments, kKey);

    // Colours as #rrggbb, whole numbers as DWORDs, switches as true/false,
    // the font in the toolkit's text form.
    const QMap<QString, RegistryValue> expected{
        {"ManualClose", {"REG_SZ", "false"}},     {"ColorBackground", {"REG_SZ", "#000000"}},
        {"ColorText", {"REG_SZ", "#ffffff"}},     {"ColorValue1", {"REG_SZ", "#c0c0c0"}},
        {"ColorValue2", {"REG_SZ", "#000080"}},   {"FilenameImage", {"REG_SZ", ""}},
        {"ImageMode", {"REG_DWORD", "0x0"}},      {"Mode", {"REG_DWORD", "0x4"}},
        {"TextShadow", {"REG_SZ", "false"}},      {"Drift", {"REG_SZ", "false"}},
        {"Screens", {"REG_DWORD", "0x0"}},
    };
    // The type is compared as well as the data: Mode must be a DWORD that reads 0x4, and a text
    // "4" would fail.
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        QVERIFY2(values.contains(it.key()), qPrintable(it.key()));
        QCOMPARE(values.value(it.key()).type, it.value().type);
        QCOMPARE(values.value(it.key()).data, it.value().data);
    }
    QCOMPARE(values.value("FontText").type, QStringLiteral("REG_SZ"));
    // Only family and size are fixed; the rest of the font's text form is left open, as is the
    // case of the name.
    QVERIFY2(values.value("FontText").data.startsWith(QLatin1String("Times new roman,72,"), Qt::CaseInsensitive),
             qPrintable(values.value("FontText").data));
    // The two patterns are not compared with fixed texts; they only have to be there.
    QVERIFY(!values.value("DateFormat").data.isEmpty());
    QVERIFY(!values.value("TimeFormat").data.isEmpty());
    // Eleven values are listed above, and the font and the two patterns make 14. A new setting in
    // the program fails here until it is added to the list.
    QCOMPARE(values.size(), expected.size() + 3);
    // Reached only when every check of the row has passed, so the later comparison never uses
    // values that failed here.
    m_defaults = values;
}

// The settings key follows the program's file name: "Night Clock.scr" uses the key "Night Clock",
// with the space kept.
void TestWine::copyUsesKeyOfItsName()
{
    QTemporaryDir directory;
    const QString copy = directory.filePath(QStringLiteral("Night Clock.scr"));
    QVERIFY(QFile::copy(kScreenSaver, copy));
    const QString key = QStringLiteral("HKCU\\Software\\Night Clock");
    // Seven differs from the default of 4, so finding 0x7 afterwards proves that the copy read
    // this key. The background, not set here, has to appear with its default.
    QVERIFY(m_prefix->setText(key, QStringLiteral("Mode"), QStringLiteral("7")));

    const QMap<QString, RegistryValue> values = runSettings(copy, {QStringLiteral("/c")}, key);
    QCOMPARE(values.value("Mode").data, QStringLiteral("0x7"));
    QCOMPARE(values.value("ColorBackground").data, QStringLiteral("#000000"));
    QVERIFY(m_prefix->values(kKey).isEmpty());
    // init clears only the Vespera key, so this one has to be removed here.
    m_prefix->reg({QStringLiteral("delete"), key, QStringLiteral("/f")});
}

void TestWine::brokenValuesTakeDefaults_data()
{
    // The three columns go to "reg add" as they are: value name, registry type and data.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("broken");
    QTest::newRow("Mode not a number") << "Mode" << "REG_SZ" << "four";
    QTest::newRow("ImageMode not a number") << "ImageMode" << "REG_SZ" << "1.5x";
    QTest::newRow("colour not a colour") << "ColorText" << "REG_SZ" << "#12345z";
    QTest::newRow("colour as a number") << "ColorBackground" << "REG_DWORD" << "255";
    QTest::newRow("switch neither true nor false") << "ManualClose" << "REG_SZ" << "maybe";
    QTest::newRow("font unreadable") << "FontText" << "REG_SZ" << "Serif,12,x";
    // Right in type and a proper number, but not a choice the program has; the range is checked
    // too, not only the form.
    QTest::newRow("Screens out of range") << "Screens" << "REG_DWORD" << "5";
    QTest::newRow("date pattern too long") << "DateFormat" << "REG_SZ" << QString(300, QLatin1Char('d'));
    // QSettings takes text beginning with @Variant( or @DateTime( for a serialized value. The
    // doubled backslashes put a single one into the registry.
    QTest::newRow("serialized object") << "TimeFormat" << "REG_SZ" << "@Variant(\\0\\0\\0\\x7f\\0\\0\\0\\x1)";
    QTest::newRow("serialized date") << "DateFormat" << "REG_SZ" << "@DateTime(\\0\\0\\0\\x10)";
}

void TestWine::brokenValuesTakeDefaults()
{
    QFETCH(QString, name);
    QFETCH(QString, type);
    QFETCH(QString, broken);
    // Run on its own, without the earlier test, this one stops here.
    QVERIFY2(!m_defaults.isEmpty(), "needs the defaults of settingsRunSavesEveryValue");
    QVERIFY(m_prefix->reg({QStringLiteral("add"), kKey, QStringLiteral("/v"), name, QStringLiteral("/t"), type,
                           QStringLiteral("/d"), broken, QStringLiteral("/f")}));

    const QMap<QString, RegistryValue> values = runSettings(kScreenSaver, {QStringLiteral("/c")}, kKey);
    // The dialog is closed with nothing changed, so it must have replaced the broken value itself,
    // in type as well: ColorBackground stored as the number 255 has to come back as the text
    // #000000.
    QCOMPARE(values.value(name).type, m_defaults.value(name).type);
    QCOMPARE(values.value(name).data, m_defaults.value(name).data);
}

void TestWine::aboutRowsComeFromWindows()
{
    QTemporaryDir directory;
    const QString log = directory.filePath(QStringLiteral("about.txt"));
    // The helper writes its results to a file, in Qt Test's "file,format" notation. It is a
    // Windows program and needs the path in Windows form, while the file is read back below under
    // its Linux path.
    const int result =
        m_prefix->run(kAboutTest, {QStringLiteral("-o"), WinePrefix::windowsPath(log) + QStringLiteral(",txt")},
                      kStartMs);
    QFile file(log);
    file.open(QIODevice::ReadOnly);
    QVERIFY2(result == 0, file.readAll().constData());
}

// Only Windows' own DLLs: none of the toolkit's, nor the compiler's runtime.
void TestWine::selfContainedWithVersion()
{
    QProcess objdump;
    objdump.start(QStringLiteral("x86_64-w64-mingw32-objdump"), {QStringLiteral("-p"), kScreenSaver});
    QVERIFY(objdump.waitForFinished(kStartMs));
    QStringList imports;
    // objdump prints one line for each imported library: from "DLL Name: KERNEL32.dll" the part
    // after the colon is taken, trimmed and lowered to "kernel32.dll".
    for (const QString& line : QString::fromLatin1(objdump.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        if (line.contains(QLatin1String("DLL Name:")))
            imports.append(line.section(QLatin1Char(':'), 1).trimmed().toLower());
    }
    // Also guards the loop below, which would pass without checking anything if objdump had failed
    // and the list were empty.
    QVERIFY(imports.contains(QStringLiteral("kernel32.dll")));
    for (const QString& dll : imports) {
        QVERIFY2(!dll.startsWith(QLatin1String("qt5")) && !dll.startsWith(QLatin1String("libstdc++"))
                     && !dll.startsWith(QLatin1String("libgcc")) && !dll.startsWith(QLatin1String("libwinpthread")),
                 qPrintable(imports.join(QLatin1Char(' '))));
    }

    // The version resource: its texts are UTF-16, each name followed by its value.
    QFile file(kScreenSaver);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray contents = file.readAll();
    // Two bytes for each UTF-16 unit, without the terminating zero, which the callers add where
    // they need it.
    const auto utf16 = [](const QString& text) {
        return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    };
    // Finds the name with its terminator and compares what follows. "ProductName" takes 22 bytes
    // and 2 for the zero: found at offset 1006 it ends at 1030, and rounding up to a multiple of
    // four gives 1032, so two bytes of padding are skipped.
    const auto entry = [&](const QString& name, const QString& value) {
        QByteArray pattern = utf16(name);
        pattern.append(2, '\0');
        const int at = contents.indexOf(pattern);
        // Values are aligned to four bytes after the name.
        const int valueAt = (at + pattern.size() + 3) / 4 * 4;
        // The terminator is compared too, so a longer text that merely begins with the value does
        // not match. A name that was not found gives -1 and fails before anything is compared.
        return at >= 0 && contents.mid(valueAt, value.size() * 2 + 2) == utf16(value) + QByteArray(2, '\0');
    };
    QVERIFY(entry(QStringLiteral("ProductName"), QStringLiteral("Vespera")));
    QVERIFY(entry(QStringLiteral("ProductVersion"), QStringLiteral(VESPERA_VERSION)));
    QVERIFY(entry(QStringLiteral("FileVersion"), QStringLiteral(VESPERA_VERSION)));
}

// The installer run silently (/S) puts the program in place, registers its uninstaller and makes it the screen
// saver; the uninstaller takes all of that away again.
void TestWine::installerInstallsAndUninstalls()
{
    QVERIFY2(QFile::exists(kInstaller), qPrintable(kInstaller));
    QCOMPARE(m_prefix->run(kInstaller, {QStringLiteral("/S")}, kStartMs), 0);

    QMap<QString, RegistryValue> uninstall;
    // Stops asking once a key has given values, so a registration for the user comes before one
    // for the machine.
    for (const QString& key : kUninstallKeys) {
        if (uninstall.isEmpty())
            uninstall = m_prefix->values(key);
    }
    QVERIFY(!uninstall.isEmpty());
    const QString directory = uninstall.value(QStringLiteral("InstallLocation")).data;
    QVERIFY(!directory.isEmpty());
    QCOMPARE(uninstall.value(QStringLiteral("DisplayName")).data, QStringLiteral("Vespera"));
    QCOMPARE(uninstall.value(QStringLiteral("DisplayVersion")).data, QStringLiteral(VESPERA_VERSION));
    const QString program = directory + QStringLiteral("\\Vespera.scr");
    // Windows takes its current screen saver from this value, which must name the installed copy
    // by its full path.
    QCOMPARE(m_prefix->values(kDesktopKey).value(QStringLiteral("SCRNSAVE.EXE")).data, program);

    // Windows paths of the prefix's drive C: as Linux ones.
    const auto linuxPath = [&](const QString& windows) {
        QString path = windows;
        // Replaces the two characters "C:", so C:\Apps\Vespera.scr becomes
        // drive_c/Apps/Vespera.scr under the prefix. Any other drive letter would be mapped there
        // as well.
        path.replace(0, 2, m_prefix->path() + QStringLiteral("/drive_c"));
        return path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    };
    QFile installed(linuxPath(program));
    QVERIFY2(installed.exists(), qPrintable(installed.fileName()));
    QCOMPARE(installed.size(), QFileInfo(kScreenSaver).size());
    const QString uninstaller = directory + QStringLiteral("\\Uninstall.exe");
    QVERIFY(QFile::exists(linuxPath(uninstaller)));

    // The uninstaller copies itself away and runs from there; its files going show it has finished.
    QCOMPARE(m_prefix->run(uninstaller, {QStringLiteral("/S")}, kStartMs), 0);
    QElapsedTimer timer;
    timer.start();
    // The uninstaller's exit code can arrive before its files are gone, so the folder is polled
    // until it disappears or the limit is reached.
    while (QFileInfo::exists(linuxPath(directory)) && timer.elapsed() < kStartMs)
        QTest::qWait(100);
    QVERIFY(!QFileInfo::exists(linuxPath(directory)));
    for (const QString& key : kUninstallKeys)
        QVERIFY2(m_prefix->values(key).isEmpty(), qPrintable(key));
    // The desktop key holds other settings too, so only this one value has to be missing, not the
    // whole key.
    QVERIFY(!m_prefix->values(kDesktopKey).contains(QStringLiteral("SCRNSAVE.EXE")));
}

int main(int argc, char** argv)
{
    // The X server has to be there before the application object is made and before initTestCase
    // opens the display that DISPLAY names.
    testsupport::startXServer();
    QtApplication app(argc, argv);
    TestWine test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_wine.moc"

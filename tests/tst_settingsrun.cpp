// The settings run of the real program: every argument that is neither full
// screen nor preview opens the dialog, and closing it saves all settings.
#include "support/testmain.h"
#include "support/vesperarun.h"
#include "support/xdisplay.h"

#include <QSettings>

#include <memory>
#include <signal.h>

using testsupport::VesperaRun;
using testsupport::XDisplay;

namespace {

const QString kExecutable = QStringLiteral(VESPERA_EXECUTABLE);
constexpr int kExitTimeoutMs = 5000;

// Reads the file through a new QSettings, so the keys are those on disk once the program has
// ended. Sorting makes the comparison with kAllKeys independent of the order in which QSettings
// returns them.
QStringList storedKeys(const VesperaRun& run)
{
    QSettings store(run.settingsPath(), QSettings::IniFormat);
    QStringList keys = store.allKeys();
    keys.sort();
    return keys;
}

// Kept in case-sensitive sorted order, because storedKeys() sorts and QCOMPARE compares the lists
// element by element: a key newly saved by the program must be inserted at its sorted place, not
// appended.
const QStringList kAllKeys = {"ColorBackground", "ColorText", "ColorValue1", "ColorValue2", "DateFormat", "Drift",
                              "FilenameImage",   "FontText",  "ImageMode",   "ManualClose", "Mode", "Screens", "TextShadow",
                              "TimeFormat"};

} // namespace

class TestSettingsRun : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void opensDialogAndSavesOnClose_data();
    void opensDialogAndSavesOnClose();

private:
    // One connection serves all rows: opened in initTestCase(), released in cleanupTestCase(),
    // while each row starts its own program run.
    std::unique_ptr<XDisplay> m_x;
};

void TestSettingsRun::initTestCase()
{
    m_x = std::make_unique<XDisplay>(qEnvironmentVariable("DISPLAY"));
    QVERIFY2(m_x->isOpen(), "no connection to the private X server");
}

void TestSettingsRun::cleanupTestCase()
{
    m_x.reset();
}

void TestSettingsRun::opensDialogAndSavesOnClose_data()
{
    QTest::addColumn<QStringList>("arguments");
    // The test body matches this text: "Escape" and "SIGTERM" are recognised, and anything else
    // takes the close request branch, so a misspelt word would silently test that instead.
    QTest::addColumn<QString>("close");
    QTest::newRow("no argument, Escape") << QStringList() << "Escape";
    QTest::newRow("/c, Escape") << QStringList{"/c"} << "Escape";
    QTest::newRow("/c:1234, Escape") << QStringList{"/c:1234"} << "Escape";
    QTest::newRow("/s extra, Escape") << QStringList{"/s", "extra"} << "Escape";
    QTest::newRow("no argument, SIGTERM") << QStringList() << "SIGTERM";
    QTest::newRow("no argument, ALT+F4 close request") << QStringList() << "close request";
}

void TestSettingsRun::opensDialogAndSavesOnClose()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, close);
    VesperaRun run(kExecutable, m_x->name());
    // Only two of the fourteen keys are stored. After the save these two must keep their values,
    // and the other twelve must have been added.
    run.writeSettings("Mode=7\nColorText=#010203\n");
    QVERIFY(run.start(arguments));
    const QVector<quint32> windows = m_x->waitForProgramWindows(run.pid(), 1);
    QVERIFY2(windows.size() == 1, qPrintable(run.report()));
    QVERIFY(m_x->ping(windows.first()));

    // One window, a fixed-size dialog well inside the 1920 x 1080 screen, not full screen.
    const QRect geometry = m_x->rootGeometry(windows.first());
    QVERIFY2(geometry.width() < 1000 && geometry.height() < 1000, qPrintable(QStringLiteral("%1x%2").arg(
                                                                       geometry.width()).arg(geometry.height())));
    QVERIFY(!m_x->netWmState(windows.first()).contains(QStringLiteral("_NET_WM_STATE_FULLSCREEN")));
    // Nothing is written while the dialog is open.
    QCOMPARE(run.settingsContents(), QByteArray("Mode=7\nColorText=#010203\n"));

    if (close == QLatin1String("Escape")) {
        // The key press goes to the window with the focus, so --sync waits until the dialog has
        // it; otherwise Escape could arrive elsewhere and the run would time out.
        QVERIFY(m_x->xdotool({"windowfocus", "--sync", QString::number(windows.first())}));
        QVERIFY(m_x->xdotool({"key", "Escape"}));
    } else if (close == QLatin1String("SIGTERM")) {
        // By default SIGTERM ends a process at once, so this row passes only if the program turns
        // the signal into an orderly close that still saves.
        run.sendSignal(SIGTERM);
    } else {
        m_x->requestClose(windows.first());
    }
    // The store is read only after the exit, since the save belongs to closing.
    QVERIFY2(run.waitForExit(kExitTimeoutMs), qPrintable(run.report()));
    QVERIFY2(run.exitedCleanly(), qPrintable(run.report()));

    // All settings, the loaded ones kept.
    QCOMPARE(storedKeys(run), kAllKeys);
    QSettings store(run.settingsPath(), QSettings::IniFormat);
    QCOMPARE(store.value("Mode").toInt(), 7);
    QCOMPARE(store.value("ColorText").toString(), QStringLiteral("#010203"));
    // This key was not in the seeded file, so its value shows that a missing setting is saved with
    // its default.
    QCOMPARE(store.value("ColorBackground").toString(), QStringLiteral("#000000"));
}

VESPERA_TEST_MAIN_X11(TestSettingsRun)
#include "tst_settingsrun.moc"

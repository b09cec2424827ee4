// The real program against settings files that a careless hand, a broken disk
// or an attacker left behind: full screen still starts, draws and ends at the
// first key without writing the file, and the settings run saves back the
// key's default for every broken value and the stored value for every other.
#include "support/testenvironment.h"
#include "support/testmain.h"
#include "support/vesperarun.h"
#include "support/xdisplay.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>

#include <memory>
#include <signal.h>
#include <sys/stat.h>

using testsupport::VesperaRun;
using testsupport::XDisplay;

namespace {

const QString kExecutable = QStringLiteral(VESPERA_EXECUTABLE);
// Start-up may take seconds on a loaded machine; only what follows the key is bounded tightly.
constexpr int kWindowTimeoutMs = 20000;
constexpr int kKeyExitMs = 1000;
constexpr int kExitTimeoutMs = 5000;
const QSize kScreen(1920, 1080);
const int kMegabyte = 1 << 20;

// What a first run saves under the C locale the runs use.
const QStringList kDefaults = {
    "ColorBackground=#000000", "ColorText=#ffffff",
    "ColorValue1=#c0c0c0",     "ColorValue2=#000080",
    "DateFormat=dddd, d MMMM yyyy", "Drift=false",
    "FilenameImage=",          "FontText=Times new roman,72,-1,5,75,1,0,0,0,0",
    "ImageMode=0",             "ManualClose=false",
    "Mode=4",                  "Screens=0",
    "TextShadow=false",        "TimeFormat=HH:mm:ss t"};

const QStringList kAllKeys = {"ColorBackground", "ColorText", "ColorValue1", "ColorValue2", "DateFormat",
                              "Drift",           "FilenameImage", "FontText", "ImageMode", "ManualClose",
                              "Mode",            "Screens",   "TextShadow",  "TimeFormat"};

// The same bytes on every run: a failure can be repeated.
QByteArray garbage(int size)
{
    QRandomGenerator generator(20240607);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& byte : bytes)
        byte = char(generator.bounded(256));
    return bytes;
}

// Returns kDefaults with the given "Key=value" entries in place of the defaults.
QStringList defaultsWith(const QStringList& changed)
{
    QStringList result = kDefaults;
    for (const QString& entry : changed) {
        const QString key = entry.section(QLatin1Char('='), 0, 0);
        for (QString& line : result) {
            if (line.section(QLatin1Char('='), 0, 0) == key)
                line = entry;
        }
    }
    return result;
}

// The stored text of a key as the program reads it back: an unquoted comma makes a list.
QString storedText(const QSettings& store, const QString& key)
{
    const QVariant value = store.value(key);
    if (value.type() == QVariant::StringList)
        return value.toStringList().join(QLatin1Char(','));
    return value.toString();
}

} // namespace

class TestHostileSettings : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void fullScreenEndsOnKey_data() { hostileFiles(); }
    void fullScreenEndsOnKey();
    void fullScreenLeavesFileAlone_data() { hostileFiles(); }
    void fullScreenLeavesFileAlone();
    void settingsRunSavesSoundValues_data() { hostileFiles(); }
    void settingsRunSavesSoundValues();

private:
    void hostileFiles();
    quint32 startAndWaitForWindow(VesperaRun& run, const QStringList& arguments);

    std::unique_ptr<XDisplay> m_x;
    QTemporaryDir m_files;
    QString m_fifo;
};

void TestHostileSettings::initTestCase()
{
    m_x = std::make_unique<XDisplay>(qEnvironmentVariable("DISPLAY"));
    QVERIFY2(m_x->isOpen(), "no connection to the private X server");
    QVERIFY(m_files.isValid());
    // Nobody ever writes to it: opening it for reading would wait forever.
    m_fifo = m_files.filePath(QStringLiteral("picture.png"));
    QVERIFY(::mkfifo(QFile::encodeName(m_fifo).constData(), 0600) == 0);
}

void TestHostileSettings::cleanupTestCase()
{
    m_x.reset();
}

void TestHostileSettings::hostileFiles()
{
    QTest::addColumn<QByteArray>("contents");
    // What the settings run saves back, "Key=value" each: the default for a
    // broken value, the stored value for a sound one.
    QTest::addColumn<QStringList>("saved");

    const QByteArray megaTime = QByteArray("hh:mm:ss").repeated(kMegabyte / 8);
    const QByteArray megaDate = QByteArray("dd.MM.yy").repeated(kMegabyte / 8);
    const QByteArray directory = QFile::encodeName(m_files.path());
    const QByteArray missing = QFile::encodeName(m_files.filePath(QStringLiteral("missing.png")));
    const QByteArray fifo = QFile::encodeName(m_fifo);

    QTest::newRow("TimeFormat 1 MB") << "TimeFormat=" + megaTime + "\n" << QStringList{"TimeFormat=HH:mm:ss t"};
    QTest::newRow("DateFormat 1 MB") << "DateFormat=" + megaDate + "\n"
                                     << QStringList{"DateFormat=dddd, d MMMM yyyy"};
    QTest::newRow("TimeFormat 64 KB") << "TimeFormat=" + QByteArray("hh:mm:ss").repeated(8192) + "\n"
                                      << QStringList{"TimeFormat=HH:mm:ss t"};
    QTest::newRow("TimeFormat at the limit") << "TimeFormat=" + QByteArray("hh:mm:ss").repeated(32) + "\n"
                                             << QStringList{"TimeFormat=" + QString("hh:mm:ss").repeated(32)};
    QTest::newRow("Mode abc") << QByteArray("Mode=abc\n") << QStringList{"Mode=4"};
    QTest::newRow("Mode nan") << QByteArray("Mode=nan\n") << QStringList{"Mode=4"};
    QTest::newRow("Mode 3.7") << QByteArray("Mode=3.7\n") << QStringList{"Mode=4"};
    QTest::newRow("Mode 4294967296") << QByteArray("Mode=4294967296\n") << QStringList{"Mode=4"};
    QTest::newRow("Mode out of range kept") << QByteArray("Mode=12\n") << QStringList{"Mode=12"};
    QTest::newRow("Mode lowest int kept") << QByteArray("Mode=-2147483648\n") << QStringList{"Mode=-2147483648"};
    QTest::newRow("ImageMode abc") << QByteArray("ImageMode=abc\n") << QStringList{"ImageMode=0"};
    QTest::newRow("ImageMode out of range kept") << QByteArray("ImageMode=7\n") << QStringList{"ImageMode=7"};
    QTest::newRow("ColorText #zzz") << QByteArray("ColorText=#zzz\n") << QStringList{"ColorText=#ffffff"};
    QTest::newRow("ColorText empty") << QByteArray("ColorText=\n") << QStringList{"ColorText=#ffffff"};
    QTest::newRow("ColorBackground #1234567") << QByteArray("ColorBackground=#1234567\n")
                                              << QStringList{"ColorBackground=#000000"};
    QTest::newRow("FontText unparseable") << QByteArray("FontText=Broken,1,2,3\n")
                                          << QStringList{"FontText=Times new roman,72,-1,5,75,1,0,0,0,0"};
    QTest::newRow("FontText 100000 points") << QByteArray("FontText=\"Serif,100000,-1,5,50,0,0,0,0,0\"\n")
                                            << QStringList{"FontText=Serif,1000,-1,5,50,0,0,0,0,0"};
    QTest::newRow("FontText 100000 pixels") << QByteArray("FontText=\"Serif,-1,100000,5,50,0,0,0,0,0\"\n")
                                            << QStringList{"FontText=Serif,-1,1000,5,50,0,0,0,0,0"};
    QTest::newRow("Drift maybe") << QByteArray("Drift=maybe\n") << QStringList{"Drift=false"};
    QTest::newRow("TextShadow maybe") << QByteArray("TextShadow=maybe\n") << QStringList{"TextShadow=false"};
    // Read as true, the key press would not end the run.
    QTest::newRow("ManualClose maybe") << QByteArray("ManualClose=maybe\n") << QStringList{"ManualClose=false"};
    QTest::newRow("Screens abc") << QByteArray("Screens=abc\n") << QStringList{"Screens=0"};
    QTest::newRow("FilenameImage directory") << "FilenameImage=" + directory + "\n"
                                             << QStringList{"FilenameImage=" + m_files.path()};
    QTest::newRow("FilenameImage missing") << "FilenameImage=" + missing + "\n"
                                           << QStringList{"FilenameImage=" + QFile::decodeName(missing)};
    QTest::newRow("FilenameImage /dev/zero") << QByteArray("FilenameImage=/dev/zero\n")
                                             << QStringList{"FilenameImage=/dev/zero"};
    QTest::newRow("FilenameImage FIFO") << "FilenameImage=" + fifo + "\n"
                                        << QStringList{"FilenameImage=" + m_fifo};
    // The dialog shows the whole name on one line.
    QTest::newRow("FilenameImage 64 KB") << "FilenameImage=/" + QByteArray(65535, 'a') + "\n"
                                         << QStringList{"FilenameImage=/" + QString(65535, QLatin1Char('a'))};
    QTest::newRow("binary garbage") << garbage(64 * 1024) << kDefaults;
    QTest::newRow("empty file") << QByteArray() << kDefaults;
    // The key after the long line still counts.
    QTest::newRow("1 MB line of no key") << QByteArray(kMegabyte, 'x') + "\nMode=7\n" << defaultsWith({"Mode=7"});
    // Values stored as serialized objects: a list longer than memory, spelled
    // plainly, through an escape, and under a key or in a section the program
    // never reads, which the toolkit decodes all the same.
    const QByteArray hugeList = "@Variant(\\0\\0\\0\\t(\\0\\0\\0\\x7f)";
    QTest::newRow("Mode an object longer than memory") << "Mode=" + hugeList + "\n" << QStringList{"Mode=4"};
    QTest::newRow("object spelled with an escape") << "TimeFormat=\\x40" + hugeList.mid(1) + "\nMode=7\n"
                                                   << defaultsWith({"Mode=7"});
    QTest::newRow("object under an unknown key") << "Mode=7\nJunk=" + hugeList + "\n" << defaultsWith({"Mode=7"});
    QTest::newRow("object in another section") << "Mode=7\n[Other]\nJunk=" + hugeList + "\n"
                                               << defaultsWith({"Mode=7"});
    QTest::newRow("everything at once")
        << "ManualClose=maybe\nColorBackground=#1234567\nColorText=#zzz\nColorValue1=\nColorValue2=no colour\n"
           "DateFormat=" + megaDate + "\nFilenameImage=" + fifo + "\nFontText=Broken,1,2,3\nImageMode=abc\n"
           "Mode=nan\nTextShadow=maybe\nTimeFormat=" + megaTime + "\nDrift=maybe\nScreens=abc\n"
           + QByteArray(kMegabyte, 'x') + "\n" + garbage(16 * 1024)
        << defaultsWith({"FilenameImage=" + m_fifo});
}

// Starts the program and waits until its one window is mapped and has handled every event so far.
quint32 TestHostileSettings::startAndWaitForWindow(VesperaRun& run, const QStringList& arguments)
{
    if (!run.start(arguments))
        return 0;
    const QVector<quint32> windows = m_x->waitForProgramWindows(run.pid(), 1, kWindowTimeoutMs);
    if (windows.size() != 1 || !m_x->ping(windows.first(), kWindowTimeoutMs))
        return 0;
    return windows.first();
}

void TestHostileSettings::fullScreenEndsOnKey()
{
    QFETCH(QByteArray, contents);

    VesperaRun run(kExecutable, m_x->name());
    run.writeSettings(contents);
    const quint32 window = startAndWaitForWindow(run, {QStringLiteral("/s")});
    QVERIFY2(window != 0, qPrintable(run.report()));
    QCOMPARE(m_x->rootGeometry(window), QRect(QPoint(0, 0), kScreen));

    QVERIFY(m_x->xdotool({"windowfocus", "--sync", QString::number(window)}));
    QElapsedTimer sinceKey;
    sinceKey.start();
    QVERIFY(m_x->xdotool({"key", "a"}));
    QVERIFY2(run.waitForExit(kExitTimeoutMs), qPrintable(run.report()));
    const qint64 elapsed = sinceKey.elapsed();
    QVERIFY2(run.exitedCleanly(), qPrintable(run.report()));
    // A sanitizer build's exit, with its leak check, takes longer.
    QVERIFY2(elapsed <= testsupport::scaledMs(kKeyExitMs), qPrintable(QStringLiteral("ended %1 ms after the key").arg(elapsed)));
}

void TestHostileSettings::fullScreenLeavesFileAlone()
{
    QFETCH(QByteArray, contents);

    VesperaRun run(kExecutable, m_x->name());
    run.writeSettings(contents);
    const quint32 window = startAndWaitForWindow(run, {QStringLiteral("/s")});
    QVERIFY2(window != 0, qPrintable(run.report()));

    // Ended as a screen-saver host ends it.
    run.sendSignal(SIGTERM);
    QVERIFY2(run.waitForExit(kExitTimeoutMs), qPrintable(run.report()));
    QVERIFY2(run.exitedCleanly(), qPrintable(run.report()));
    const QByteArray after = run.settingsContents();
    QVERIFY2(after == contents,
             qPrintable(QStringLiteral("%1 bytes before, %2 after").arg(contents.size()).arg(after.size())));
}

void TestHostileSettings::settingsRunSavesSoundValues()
{
    QFETCH(QByteArray, contents);
    QFETCH(QStringList, saved);

    VesperaRun run(kExecutable, m_x->name());
    run.writeSettings(contents);
    const quint32 window = startAndWaitForWindow(run, {});
    QVERIFY2(window != 0, qPrintable(run.report()));
    const QRect geometry = m_x->rootGeometry(window);
    QVERIFY2(geometry.width() <= kScreen.width() && geometry.height() <= kScreen.height(),
             qPrintable(QStringLiteral("dialog of %1x%2").arg(geometry.width()).arg(geometry.height())));

    QVERIFY(m_x->xdotool({"windowfocus", "--sync", QString::number(window)}));
    QVERIFY(m_x->xdotool({"key", "Escape"}));
    QVERIFY2(run.waitForExit(kExitTimeoutMs), qPrintable(run.report()));
    QVERIFY2(run.exitedCleanly(), qPrintable(run.report()));

    const QSettings store(run.settingsPath(), QSettings::IniFormat);
    const QStringList keys = store.allKeys();
    for (const QString& key : kAllKeys)
        QVERIFY2(keys.contains(key), qPrintable(key + QStringLiteral(" not saved")));
    for (const QString& entry : saved) {
        const QString key = entry.section(QLatin1Char('='), 0, 0);
        const QString expected = entry.section(QLatin1Char('='), 1);
        const QString actual = storedText(store, key);
        // A long value would flood the log.
        QVERIFY2(actual == expected, qPrintable(QStringLiteral("%1: saved '%2', expected '%3'")
                                                     .arg(key, actual.left(80), expected.left(80))));
    }
}

VESPERA_TEST_MAIN_X11(TestHostileSettings)
#include "tst_hostilesettings.moc"

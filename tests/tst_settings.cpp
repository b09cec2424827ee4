#include "support/testmain.h"

#include "clock/qtvisual.h"

#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>

namespace {

void writeStore(const QByteArray& text)
{
    QVERIFY(testsupport::writeSettingsStore(text));
}

QFont defaultFont()
{
    return QFont(QStringLiteral("Times new roman"), 72, QFont::Bold, true);
}

// Puts every member back to its default, as a fresh start would have it.
void resetToDefaults(QtApplication* app)
{
    app->setManualClose(false);
    app->setImageMode(0);
    app->setMode(4);
    app->setColorBackground(Qt::black);
    app->setColorValue1(Qt::lightGray);
    app->setColorValue2(Qt::darkBlue);
    app->setColorText(Qt::white);
    app->setFontText(defaultFont());
    app->setDateFormat(QLocale().dateFormat(QLocale::LongFormat));
    app->setFilenameImage(QString());
    app->setTimeFormat(QLocale().timeFormat(QLocale::LongFormat));
    app->setTextShadow(false);
}

// Runs this test program as a fresh process that only loads the settings
// and prints what it found; the executable's name is the application name.
QStringList probe(const QString& program)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments({QStringLiteral("--probe")});
    process.start();
    if (!process.waitForFinished(30000))
        return {};
    return QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

class TestSettings : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void defaultsWithoutFile();
    void firstSaveWritesStoredForms();
    void roundTrip();
    void alphaIsDropped();
    void rejectedFontKeepsDefault();
    void settersDoNotWrite();
    void setModeReplacesFace_data();
    void setModeReplacesFace();
    void outOfRangeModeKeepsFace_data();
    void outOfRangeModeKeepsFace();
    void brokenFileLoadsWhatItCan();
    void startUpWithStoredModeOutOfRange();
    void otherApplicationNameReadsOtherFile();
};

void TestSettings::init()
{
    QFile::remove(testsupport::settingsStorePath());
    resetToDefaults(QtApplication::instance());
}

void TestSettings::defaultsWithoutFile()
{
    const QStringList lines = probe(QCoreApplication::applicationFilePath());
    const QLocale locale;
    const QStringList expected = {
        QStringLiteral("ManualClose=false"),
        QStringLiteral("ImageMode=0"),
        QStringLiteral("Mode=4"),
        QStringLiteral("ColorBackground=#000000"),
        QStringLiteral("ColorValue1=#c0c0c0"),
        QStringLiteral("ColorValue2=#000080"),
        QStringLiteral("ColorText=#ffffff"),
        QStringLiteral("FontText=") + defaultFont().toString(),
        QStringLiteral("DateFormat=") + locale.dateFormat(QLocale::LongFormat),
        QStringLiteral("FilenameImage="),
        QStringLiteral("TimeFormat=") + locale.timeFormat(QLocale::LongFormat),
        QStringLiteral("Face=QtVisualDateTime"),
    };
    QCOMPARE(lines, expected);
    QVERIFY(!QFile::exists(testsupport::settingsStorePath()));
}

void TestSettings::firstSaveWritesStoredForms()
{
    QtApplication::instance()->saveSettings();
    QFile file(testsupport::settingsStorePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    const QStringList expected = {
        QStringLiteral("ManualClose=false"),   QStringLiteral("ColorBackground=#000000"),
        QStringLiteral("ColorText=#ffffff"),   QStringLiteral("ColorValue1=#c0c0c0"),
        QStringLiteral("ColorValue2=#000080"), QStringLiteral("ImageMode=0"),
        QStringLiteral("Mode=4"),              QStringLiteral("FilenameImage="),
        QStringLiteral("TextShadow=false"),
    };
    for (const QString& line : expected)
        QVERIFY2(text.contains(line), qPrintable(line + QStringLiteral(" missing in\n") + text));

    // All keys directly in the file, no groups beyond the default one.
    QSettings store(testsupport::settingsStorePath(), QSettings::IniFormat);
    QStringList keys = store.allKeys();
    keys.sort();
    QCOMPARE(keys, QStringList({"ColorBackground", "ColorText", "ColorValue1", "ColorValue2", "DateFormat", "Drift",
                                "FilenameImage", "FontText", "ImageMode", "ManualClose", "Mode", "Screens", "TextShadow",
                                "TimeFormat"}));
    QCOMPARE(store.value("FontText").toString(), defaultFont().toString());
}

void TestSettings::roundTrip()
{
    auto* app = QtApplication::instance();
    const QFont font(QStringLiteral("DejaVu Sans"), 31, QFont::Normal, false);
    app->setManualClose(true);
    app->setImageMode(2);
    app->setMode(7);
    app->setColorBackground(QColor(0x12, 0x34, 0x56));
    app->setColorValue1(QColor(0xab, 0xcd, 0xef));
    app->setColorValue2(QColor(0x01, 0x02, 0x03));
    app->setColorText(QColor(0xfe, 0xdc, 0xba));
    app->setFontText(font);
    app->setDateFormat(QStringLiteral("dddd, d MMMM yyyy"));
    app->setFilenameImage(QStringLiteral("/tmp/some picture, with comma.png"));
    app->setTimeFormat(QStringLiteral("hh:mm:ss 'o''clock' zzz"));
    app->setTextShadow(true);
    app->saveSettings();

    resetToDefaults(app);
    app->loadSettings();
    QCOMPARE(app->manualClose(), true);
    QCOMPARE(app->imageMode(), 2);
    QCOMPARE(app->mode(), 7);
    QCOMPARE(app->visual()->objectName(), QStringLiteral("QtVisualWatch"));
    QCOMPARE(app->colorBackground(), QColor(0x12, 0x34, 0x56));
    QCOMPARE(app->colorValue1(), QColor(0xab, 0xcd, 0xef));
    QCOMPARE(app->colorValue2(), QColor(0x01, 0x02, 0x03));
    QCOMPARE(app->colorText(), QColor(0xfe, 0xdc, 0xba));
    QCOMPARE(app->fontText().toString(), font.toString());
    QCOMPARE(app->dateFormat(), QStringLiteral("dddd, d MMMM yyyy"));
    QCOMPARE(app->filenameImage(), QStringLiteral("/tmp/some picture, with comma.png"));
    QCOMPARE(app->timeFormat(), QStringLiteral("hh:mm:ss 'o''clock' zzz"));
    QCOMPARE(app->textShadow(), true);
}

void TestSettings::alphaIsDropped()
{
    auto* app = QtApplication::instance();
    app->setColorText(QColor(10, 20, 30, 40));
    app->saveSettings();
    app->setColorText(Qt::white);
    app->loadSettings();
    QCOMPARE(app->colorText(), QColor(10, 20, 30));
    QCOMPARE(app->colorText().alpha(), 255);
}

void TestSettings::rejectedFontKeepsDefault()
{
    // Four fields is no form QFont writes or reads.
    writeStore("FontText=Broken,1,2,3\n");
    auto* app = QtApplication::instance();
    app->loadSettings();
    QCOMPARE(app->fontText().family(), QStringLiteral("Times new roman"));
    QCOMPARE(app->fontText().pointSize(), 72);
    QCOMPARE(app->fontText().weight(), int(QFont::Bold));
    QVERIFY(app->fontText().italic());
}

void TestSettings::settersDoNotWrite()
{
    auto* app = QtApplication::instance();
    app->setMode(1);
    app->setColorBackground(Qt::red);
    app->setDateFormat(QStringLiteral("d"));
    app->setManualClose(true);
    QVERIFY(!QFile::exists(testsupport::settingsStorePath()));
}

void TestSettings::setModeReplacesFace_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("face");
    QTest::newRow("abacus") << 0 << "QtVisualAbacus";
    QTest::newRow("bar") << 1 << "QtVisualBar";
    QTest::newRow("circular") << 2 << "QtVisualCircular";
    QTest::newRow("date") << 3 << "QtVisualDate";
    QTest::newRow("datetime") << 4 << "QtVisualDateTime";
    QTest::newRow("pie") << 5 << "QtVisualPie";
    QTest::newRow("time") << 6 << "QtVisualTime";
    QTest::newRow("watch") << 7 << "QtVisualWatch";
}

void TestSettings::setModeReplacesFace()
{
    QFETCH(int, mode);
    QFETCH(QString, face);
    auto* app = QtApplication::instance();
    app->setMode(mode);
    QCOMPARE(app->visual()->objectName(), face);
    QCOMPARE(app->visual()->parent(), app);

    // The same value again still puts a new instance in place.
    QPointer<QtVisual> old = app->visual();
    app->setMode(mode);
    QVERIFY(old.isNull());
    QVERIFY(app->visual());
    QCOMPARE(app->visual()->objectName(), face);
}

void TestSettings::outOfRangeModeKeepsFace_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("8") << 8;
    QTest::newRow("-1") << -1;
    QTest::newRow("large") << 1000000;
}

void TestSettings::outOfRangeModeKeepsFace()
{
    QFETCH(int, mode);
    auto* app = QtApplication::instance();
    app->setMode(7);
    QPointer<QtVisual> watch = app->visual();
    app->setMode(mode);
    QCOMPARE(app->mode(), mode);
    QVERIFY(!watch.isNull());
    QCOMPARE(app->visual(), watch.data());
}

void TestSettings::brokenFileLoadsWhatItCan()
{
    writeStore("this line is junk\n"
               "=no key\n"
               "Mode=7\n"
               "FontText=DejaVu Sans,20,-1,5,50,0,0,0,0,0\n"
               "DateFormat=d, MMMM\n"
               "Unknown=1\n"
               "ColorText=#123456\n"
               "ImageMode=not a number\n"
               "ColorValue1=no colour\n"
               "[[[\n"
               "TimeFormat=in a broken group\n");
    auto* app = QtApplication::instance();
    app->loadSettings();
    QCOMPARE(app->mode(), 7);
    QCOMPARE(app->visual()->objectName(), QStringLiteral("QtVisualWatch"));
    QCOMPARE(app->fontText().family(), QStringLiteral("DejaVu Sans"));
    QCOMPARE(app->fontText().pointSize(), 20);
    QVERIFY(app->dateFormat().startsWith(QLatin1Char('d')));
    QVERIFY(app->dateFormat().endsWith(QStringLiteral("MMMM")));
    QCOMPARE(app->colorText(), QColor(0x12, 0x34, 0x56));
    // Broken values take their key's default, not a value nobody chose.
    QCOMPARE(app->imageMode(), 0);
    QCOMPARE(app->colorValue1(), QColor(Qt::lightGray));
    QCOMPARE(app->timeFormat(), QLocale().timeFormat(QLocale::LongFormat));
}

void TestSettings::startUpWithStoredModeOutOfRange()
{
    writeStore("Mode=12\n");
    const QStringList lines = probe(QCoreApplication::applicationFilePath());
    QVERIFY(lines.contains(QStringLiteral("Mode=12")));
    QVERIFY(lines.contains(QStringLiteral("Face=QtVisualDateTime")));
}

void TestSettings::otherApplicationNameReadsOtherFile()
{
    writeStore("Mode=7\nColorText=#010203\n");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString copy = dir.filePath(QStringLiteral("vespera-copy"));
    QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), copy));

    const QStringList own = probe(QCoreApplication::applicationFilePath());
    QVERIFY(own.contains(QStringLiteral("Face=QtVisualWatch")));
    const QStringList other = probe(copy);
    QVERIFY(other.contains(QStringLiteral("Face=QtVisualDateTime")));
    QVERIFY(other.contains(QStringLiteral("ColorText=#ffffff")));

    // Its own file is named after it and holds only its own settings.
    const QString otherStore = testsupport::configDirectory() + QStringLiteral("/vespera-copy.conf");
    QFile::remove(otherStore);
    QFile otherFile(otherStore);
    QVERIFY(otherFile.open(QIODevice::WriteOnly));
    otherFile.write("Mode=0\n");
    otherFile.close();
    QVERIFY(probe(copy).contains(QStringLiteral("Face=QtVisualAbacus")));
    QVERIFY(probe(QCoreApplication::applicationFilePath()).contains(QStringLiteral("Face=QtVisualWatch")));
}

// Prints the settings a fresh start loads, for the tests that need a new process.
static int printLoadedSettings(int argc, char** argv)
{
    QtApplication app(argc, argv);
    QTextStream out(stdout);
    out << "ManualClose=" << (app.manualClose() ? "true" : "false") << '\n'
        << "ImageMode=" << app.imageMode() << '\n'
        << "Mode=" << app.mode() << '\n'
        << "ColorBackground=" << app.colorBackground().name() << '\n'
        << "ColorValue1=" << app.colorValue1().name() << '\n'
        << "ColorValue2=" << app.colorValue2().name() << '\n'
        << "ColorText=" << app.colorText().name() << '\n'
        << "FontText=" << app.fontText().toString() << '\n'
        << "DateFormat=" << app.dateFormat() << '\n'
        << "FilenameImage=" << app.filenameImage() << '\n'
        << "TimeFormat=" << app.timeFormat() << '\n'
        << "Face=" << (app.visual() ? app.visual()->objectName() : QStringLiteral("none")) << '\n';
    return 0;
}

int main(int argc, char** argv)
{
    if (argc > 1 && qstrcmp(argv[1], "--probe") == 0)
        return printLoadedSettings(argc, argv);
    testsupport::isolateEnvironment();
    QtApplication app(argc, argv);
    TestSettings test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_settings.moc"

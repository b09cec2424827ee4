/*
 * Checks that the application's settings survive being saved and loaded, and that missing, damaged
 * or unusual settings files still give usable values and a drawable face. Most tests change the
 * one QtApplication of this process, or the file behind it, then save or load and compare. Where a
 * real start-up matters, the program runs itself again with --probe, and the child prints the
 * settings it loaded and the face it would draw. All tests share that application object and one
 * settings file, so both are put back before each test.
 */
#include "support/testmain.h"

#include "clock/facetable.h"
#include "clock/framecomposer.h"
#include "clock/qtvisual.h"
#include "clock/settingstable.h"

#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>

namespace {

// A failed QVERIFY leaves only the function it stands in. The failure is recorded here, but the
// calling test carries on after this call.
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
    app->setSettings(Settings::defaults());
}

// The face the clocks draw for the application's settings.
QString drawnFace(const QtApplication& app)
{
    FrameComposer composer;
    return composer.face(app.settings())->objectName();
}

// Runs this test program as a fresh process that only loads the settings
// and prints what it found; the executable's name is the application name.
QStringList probe(const QString& program)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments({QStringLiteral("--probe")});
    process.start();
    // A child that fails to start or is still running after 30 seconds gives an empty list, so a
    // caller's comparison or contains() check fails instead of hanging.
    if (!process.waitForFinished(30000))
        return {};
    // Only wholly empty lines are skipped. A key with an empty value still prints its name, as in
    // "FilenameImage=", and so keeps its place in the list.
    return QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

// Qt Test runs the private slots as tests. A slot whose name ends in _data supplies the rows for
// the slot of the same name without that ending, which then runs once per row.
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
    void everyModeDrawsItsFace();
    void unknownModeDrawsDefaultFace_data();
    void unknownModeDrawsDefaultFace();
    void brokenFileLoadsWhatItCan();
    void utf8MarkedFileKeepsItsText_data();
    void utf8MarkedFileKeepsItsText();
    void startUpWithStoredModeOutOfRange();
    void otherApplicationNameReadsOtherFile();
};

// Qt Test calls this before each test and before each data row. The application object outlives
// the single test, so without the reset a mode or colour set by one test would leak into the next.
void TestSettings::init()
{
    QFile::remove(testsupport::settingsStorePath());
    resetToDefaults(QtApplication::instance());
}

void TestSettings::defaultsWithoutFile()
{
    const QStringList lines = probe(QCoreApplication::applicationFilePath());
    // The date and time formats depend on the system's locale, so the expected texts are taken
    // from it and not written out. This needs parent and child to run under the same locale.
    const QLocale locale;
    // The documented defaults, in the order the keys are read and written.
    const QStringList expected = {
        QStringLiteral("ManualClose=false"),
        QStringLiteral("ColorBackground=#000000"),
        QStringLiteral("ColorText=#ffffff"),
        QStringLiteral("ColorValue1=#c0c0c0"),
        QStringLiteral("ColorValue2=#000080"),
        QStringLiteral("DateFormat=") + locale.dateFormat(QLocale::LongFormat),
        QStringLiteral("FilenameImage="),
        QStringLiteral("FontText=") + defaultFont().toString(),
        QStringLiteral("ImageMode=0"),
        QStringLiteral("Mode=4"),
        QStringLiteral("TextShadow=false"),
        QStringLiteral("TimeFormat=") + locale.timeFormat(QLocale::LongFormat),
        QStringLiteral("Drift=false"),
        QStringLiteral("Screens=0"),
        QStringLiteral("Face=QtVisualDateTime"),
    };
    QCOMPARE(lines, expected);
    // Starting up and reading must not create the file; only saving may.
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
    // QSettings lists a key inside a group as "Group/Key" and a key of the default group by its
    // bare name, so equal lists also prove that no group was written. Both lists are sorted
    // because only their contents matter here.
    QStringList keys = store.allKeys();
    keys.sort();
    QStringList declared;
    for (const settingstable::Key& key : settingstable::keys())
        declared << key.name;
    declared.sort();
    QCOMPARE(keys, declared);
    // The font text contains commas, which an INI file must quote, so it is compared after
    // QSettings has decoded it. Were it stored unquoted, it would come back as a list and
    // toString() would be empty.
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
    // The comma is deliberate: left unquoted in the file, it would split the path into a list of
    // two texts.
    app->setFilenameImage(QStringLiteral("/tmp/some picture, with comma.png"));
    app->setTimeFormat(QStringLiteral("hh:mm:ss 'o''clock' zzz"));
    app->setTextShadow(true);
    app->saveSettings();

    // Without this reset the setters' values would still be in memory, and a loadSettings() that
    // did nothing would pass.
    resetToDefaults(app);
    app->loadSettings();
    QCOMPARE(app->manualClose(), true);
    QCOMPARE(app->imageMode(), 2);
    QCOMPARE(app->mode(), 7);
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
    // White replaces the colour in memory, so the 10, 20, 30 checked below can only come from the
    // file.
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
    // The parts are checked one by one to catch a half-applied font, for example one that took the
    // size 1 from the broken text and kept the rest.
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

void TestSettings::everyModeDrawsItsFace()
{
    // Any Mode the table lists is drawn by its own face, whatever was drawn before.
    auto* app = QtApplication::instance();
    // One composer serves the whole loop, so a face kept from the previous mode would show up as a
    // wrong name.
    FrameComposer composer;
    for (const facetable::Face& face : facetable::faces()) {
        app->setMode(face.mode);
        QCOMPARE(composer.face(app->settings())->objectName(), QStringLiteral("QtVisual") + face.name);
    }
}

void TestSettings::unknownModeDrawsDefaultFace_data()
{
    QTest::addColumn<int>("mode");
    // This is an unknown mode only as long as the last face in the table has the highest number.
    QTest::newRow("one past the table") << facetable::faces().last().mode + 1;
    QTest::newRow("-1") << -1;
    QTest::newRow("large") << 1000000;
}

void TestSettings::unknownModeDrawsDefaultFace()
{
    QFETCH(int, mode);
    auto* app = QtApplication::instance();
    // Starting from the first face's mode, not from the default that init() set, tells falling
    // back to the default apart from merely keeping the previous face, provided the first face is
    // not itself the default.
    app->setMode(facetable::faces().first().mode);
    app->setMode(mode);
    // The stored number is kept as it is; what is drawn is the default face, pixel for pixel.
    QCOMPARE(app->mode(), mode);
    // The copy differs from the application's settings in its mode alone, so colours, fonts and
    // formats cannot cause a difference between the images.
    Settings expected = app->settings();
    expected.mode = facetable::kDefaultMode;
    const QDateTime moment(QDate(2024, 2, 29), QTime(23, 59, 59));
    // A new QImage has undefined contents and neither is filled here, so the comparison relies on
    // compose() painting every pixel.
    QImage unknown(320, 180, QImage::Format_RGB32);
    QImage standard(unknown.size(), unknown.format());
    FrameComposer first;
    first.compose(unknown, moment, app->settings());
    FrameComposer second;
    second.compose(standard, moment, expected);
    QCOMPARE(unknown, standard);
    QCOMPARE(first.face(app->settings())->objectName(), second.face(expected)->objectName());
}

void TestSettings::brokenFileLoadsWhatItCan()
{
    // Order matters: "[[[" opens a group, so the TimeFormat below it no longer belongs to the
    // default group and is not found, while the keys above it still load. The commas in FontText
    // and DateFormat are unquoted, which makes QSettings see lists that the loader has to join
    // again.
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
    QCOMPARE(app->fontText().family(), QStringLiteral("DejaVu Sans"));
    QCOMPARE(app->fontText().pointSize(), 20);
    // Only the two ends are checked, because the blank after an unquoted comma may be lost when
    // the value is split.
    QVERIFY(app->dateFormat().startsWith(QLatin1Char('d')));
    QVERIFY(app->dateFormat().endsWith(QStringLiteral("MMMM")));
    QCOMPARE(app->colorText(), QColor(0x12, 0x34, 0x56));
    // Broken values take their key's default, not a value nobody chose.
    QCOMPARE(app->imageMode(), 0);
    QCOMPARE(app->colorValue1(), QColor(Qt::lightGray));
    QCOMPARE(app->timeFormat(), QLocale().timeFormat(QLocale::LongFormat));
}

void TestSettings::utf8MarkedFileKeepsItsText_data()
{
    QTest::addColumn<QByteArray>("text");
    // An editor's byte-order mark, then accented letters and a character
    // beyond 16 bits written as UTF-8.
    QTest::newRow("section first")
        << QByteArray("\xEF\xBB\xBF[General]\nDateFormat=d. MMMM '\xC3\xA9t\xC3\xA9 \xF0\x9F\x95\x90'\nMode=3\n");
    // The literal is split after the mark because D is a hexadecimal digit: written in one piece,
    // "\xBFD" would be read as a single escape.
    QTest::newRow("key first")
        << QByteArray("\xEF\xBB\xBF" "DateFormat=d. MMMM '\xC3\xA9t\xC3\xA9 \xF0\x9F\x95\x90'\nMode=3\n");
    // The carriage return must not end up in the date format or spoil the number 3.
    QTest::newRow("line ends of another system")
        << QByteArray("\xEF\xBB\xBF" "DateFormat=d. MMMM '\xC3\xA9t\xC3\xA9 \xF0\x9F\x95\x90'\r\nMode=3\r\n");
}

void TestSettings::utf8MarkedFileKeepsItsText()
{
    QFETCH(QByteArray, text);
    writeStore(text);
    const QString dateFormat = QString::fromUtf8("d. MMMM '\xC3\xA9t\xC3\xA9 \xF0\x9F\x95\x90'");
    const QString timeFormat = QString::fromUtf8("HH '\xD1\x87' mm");
    auto* app = QtApplication::instance();
    app->loadSettings();
    QCOMPARE(app->dateFormat(), dateFormat);
    QCOMPARE(app->mode(), 3);

    // Saved and read again, twice: nothing is garbled a little more each time.
    app->setTimeFormat(timeFormat);
    // Two rounds show damage that grows: the two bytes of an accented letter, misread as Latin-1,
    // become two characters, and saving those as UTF-8 makes four bytes.
    for (int save = 0; save < 2; ++save) {
        QVERIFY(app->saveSettings().saved());
        resetToDefaults(app);
        app->loadSettings();
        QCOMPARE(app->dateFormat(), dateFormat);
        QCOMPARE(app->timeFormat(), timeFormat);
        QCOMPARE(app->mode(), 3);
    }
    QFile file(testsupport::settingsStorePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray saved = file.readAll();
    QVERIFY(saved.startsWith("\xEF\xBB\xBF"));
    // A mark taken for part of the first key's name would leave that odd key beside a newly
    // written DateFormat, giving a count of 2.
    QCOMPARE(saved.count("DateFormat="), 1);
}

void TestSettings::startUpWithStoredModeOutOfRange()
{
    // The number 12 must reach the settings unchanged, and only the drawing falls back to the
    // default face.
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
    // QFile::copy also copies the permissions, so the copy can be run.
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
    // Closing writes out the buffered text before the child process reads the file.
    otherFile.close();
    QVERIFY(probe(copy).contains(QStringLiteral("Face=QtVisualAbacus")));
    QVERIFY(probe(QCoreApplication::applicationFilePath()).contains(QStringLiteral("Face=QtVisualWatch")));
}

// Prints the settings a fresh start loads, for the tests that need a new process.
static int printLoadedSettings(int argc, char** argv)
{
    // Constructing the application already loads the stored settings, so no loadSettings() call
    // follows.
    QtApplication app(argc, argv);
    QTextStream out(stdout);
    for (const settingstable::Key& key : settingstable::keys())
        out << key.name << '=' << key.encode(app.settings()).toString() << '\n';
    out << "Face=" << drawnFace(app) << '\n';
    return 0;
}

int main(int argc, char** argv)
{
    // This comes before everything else: a child uses the environment inherited from the test
    // process, and Qt Test never sees the --probe argument.
    if (argc > 1 && qstrcmp(argv[1], "--probe") == 0)
        return printLoadedSettings(argc, argv);
    testsupport::isolateEnvironment();
    // The application must exist before the tests run, since init() and the tests reach it through
    // instance().
    QtApplication app(argc, argv);
    TestSettings test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_settings.moc"

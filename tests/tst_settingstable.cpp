#include "support/testmain.h"

#include "clock/framecomposer.h"
#include "clock/settingstable.h"

#include <QFile>
#include <QRect>
#include <QSettings>
#include <QSignalSpy>
#include <QSize>

// Stored values as a hostile or unlucky hand leaves them: what loads, what
// draws and what the next save writes back, key by key.

namespace {

void writeStore(const QByteArray& text)
{
    QVERIFY(testsupport::writeSettingsStore("[General]\n" + text));
}

// The stored text of one key, as a fresh reader of the file sees it.
QString storedText(const QString& key)
{
    const QSettings store(testsupport::settingsStorePath(), QSettings::IniFormat);
    const QVariant value = store.value(key);
    if (value.type() == QVariant::StringList)
        return value.toStringList().join(QLatin1Char(','));
    return value.toString();
}

QString longPattern()
{
    return QStringLiteral("hh:mm:ss").repeated(settingstable::kMaxPatternLength / 8 + 1);
}

} // namespace

class TestSettingsTable : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void storedValueLoadsAndSaves_data();
    void storedValueLoadsAndSaves();
    void fontSizeHeldToRange_data();
    void fontSizeHeldToRange();
    void hugePatternsRefused();
    void storedObjectsTakeDefaults_data();
    void storedObjectsTakeDefaults();
    void oldFileWithoutNewKeysLoads();
    void newKeysRoundTrip();
    void everySettingIsAChange();

private:
    Settings m_defaults = Settings::defaults();
};

void TestSettingsTable::init()
{
    QFile::remove(testsupport::settingsStorePath());
    auto* app = QtApplication::instance();
    // A fresh start: every key at its default.
    writeStore(QByteArray());
    app->setSettings(Settings::defaults());
}

void TestSettingsTable::storedValueLoadsAndSaves_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("stored");
    // What the next save writes for the key; a valid value comes back as it always did.
    QTest::addColumn<QString>("saved");

    const QString dateDefault = m_defaults.dateFormat;
    const QString timeDefault = m_defaults.timeFormat;
    const QString fontDefault = m_defaults.fontText.toString();

    QTest::newRow("ManualClose true") << "ManualClose" << "true" << "true";
    QTest::newRow("ManualClose 1") << "ManualClose" << "1" << "true";
    QTest::newRow("ManualClose false") << "ManualClose" << "false" << "false";
    QTest::newRow("ManualClose word") << "ManualClose" << "sometimes" << "false";
    QTest::newRow("ManualClose empty") << "ManualClose" << "" << "false";
    QTest::newRow("TextShadow true") << "TextShadow" << "true" << "true";
    QTest::newRow("TextShadow 1") << "TextShadow" << "1" << "true";
    QTest::newRow("TextShadow false") << "TextShadow" << "false" << "false";
    QTest::newRow("TextShadow word") << "TextShadow" << "on" << "false";
    QTest::newRow("TextShadow empty") << "TextShadow" << "" << "false";

    for (const char* key : {"ColorBackground", "ColorText", "ColorValue1", "ColorValue2"}) {
        const QString name = QString::fromLatin1(key);
        QTest::addRow("%s valid", key) << name << "#123456" << "#123456";
        QTest::addRow("%s named", key) << name << "red" << "#ff0000";
        QTest::addRow("%s short form", key) << name << "#abc" << "#aabbcc";
        // Alpha is not stored: the colour is used opaque, as the next run reads it.
        QTest::addRow("%s with alpha", key) << name << "#80ff0000" << "#ff0000";
        QTest::addRow("%s fully transparent", key) << name << "#00123456" << "#123456";
        QTest::addRow("%s 12 bits a channel", key) << name << "#fffff0000" << "#fffe00";
    }
    QTest::newRow("ColorBackground not hex") << "ColorBackground" << "#zzz" << "#000000";
    QTest::newRow("ColorText empty") << "ColorText" << "" << "#ffffff";
    QTest::newRow("ColorValue1 words") << "ColorValue1" << "no colour" << "#c0c0c0";
    QTest::newRow("ColorValue2 too long") << "ColorValue2" << "#1234567" << "#000080";

    QTest::newRow("DateFormat valid") << "DateFormat" << "dd.MM.yyyy" << "dd.MM.yyyy";
    QTest::newRow("DateFormat empty") << "DateFormat" << "" << "";
    QTest::newRow("DateFormat at the limit") << "DateFormat" << QString(settingstable::kMaxPatternLength, QLatin1Char('d'))
                                             << QString(settingstable::kMaxPatternLength, QLatin1Char('d'));
    QTest::newRow("DateFormat too long") << "DateFormat" << longPattern() << dateDefault;
    QTest::newRow("TimeFormat valid") << "TimeFormat" << "hh:mm" << "hh:mm";
    QTest::newRow("TimeFormat too long") << "TimeFormat" << longPattern() << timeDefault;

    QTest::newRow("FilenameImage path") << "FilenameImage" << "/pictures/sky.png" << "/pictures/sky.png";
    QTest::newRow("FilenameImage empty") << "FilenameImage" << "" << "";

    QTest::newRow("FontText valid") << "FontText" << "DejaVu Sans,20,-1,5,50,0,0,0,0,0"
                                    << "DejaVu Sans,20,-1,5,50,0,0,0,0,0";
    // Sizes are stored with six significant digits, and used as stored.
    QTest::newRow("FontText fine size") << "FontText" << "DejaVu Sans,12.3456789,-1,5,50,0,0,0,0,0"
                                        << "DejaVu Sans,12.3457,-1,5,50,0,0,0,0,0";
    QTest::newRow("FontText fine size, short form") << "FontText" << "DejaVu Sans,999.999999"
                                                    << "DejaVu Sans,1000,-1,5,75,1,0,0,0,0";
    QTest::newRow("FontText junk") << "FontText" << "Broken,1,2,3" << fontDefault;
    QTest::newRow("FontText empty") << "FontText" << "" << fontDefault;

    QTest::newRow("ImageMode valid") << "ImageMode" << "2" << "2";
    QTest::newRow("ImageMode out of range kept") << "ImageMode" << "7" << "7";
    QTest::newRow("ImageMode negative kept") << "ImageMode" << "-1" << "-1";
    for (const char* broken : {"abc", "nan", "3.7", "4294967296", ""}) {
        QTest::addRow("ImageMode '%s'", broken) << "ImageMode" << QString::fromLatin1(broken) << "0";
        QTest::addRow("Mode '%s'", broken) << "Mode" << QString::fromLatin1(broken) << "4";
    }
    QTest::newRow("Mode valid") << "Mode" << "7" << "7";
    QTest::newRow("Mode out of range kept") << "Mode" << "12" << "12";

    QTest::newRow("Drift true") << "Drift" << "true" << "true";
    QTest::newRow("Drift 1") << "Drift" << "1" << "true";
    QTest::newRow("Drift false") << "Drift" << "false" << "false";
    QTest::newRow("Drift word") << "Drift" << "slowly" << "false";
    QTest::newRow("Drift empty") << "Drift" << "" << "false";
    QTest::newRow("Screens every monitor") << "Screens" << "0" << "0";
    QTest::newRow("Screens primary only") << "Screens" << "1" << "1";
    // Only the two choices there are: any other number is a broken value.
    for (const char* broken : {"2", "-1", "abc", "1.5", "4294967297", ""})
        QTest::addRow("Screens '%s'", broken) << "Screens" << QString::fromLatin1(broken) << "0";
}

// A store may hand back an object rather than a text or a number: the
// registry decodes a text spelled @Variant(...) or @DateTime(...) into one,
// and a file one spelled @Rect(...) or @Size(...). A pattern would read it as
// an empty text.
void TestSettingsTable::storedObjectsTakeDefaults_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("object");
    QTest::newRow("DateFormat as a rectangle") << "DateFormat" << QVariant(QRect(1, 2, 3, 4));
    QTest::newRow("TimeFormat as a size") << "TimeFormat" << QVariant(QSize(5, 6));
}

void TestSettingsTable::storedObjectsTakeDefaults()
{
    QFETCH(QString, key);
    QFETCH(QVariant, object);
    QSettings(testsupport::settingsStorePath(), QSettings::IniFormat).setValue(key, object);
    auto* app = QtApplication::instance();
    app->loadSettings();
    for (const settingstable::Key& row : settingstable::keys()) {
        if (row.name == key)
            QCOMPARE(row.encode(app->settings()), row.encode(m_defaults));
    }
}

void TestSettingsTable::storedValueLoadsAndSaves()
{
    QFETCH(QString, key);
    QFETCH(QString, stored);
    QFETCH(QString, saved);

    QSettings(testsupport::settingsStorePath(), QSettings::IniFormat).setValue(key, stored);
    auto* app = QtApplication::instance();
    app->loadSettings();

    // In use: the loaded value is the one the save writes (colours by their text form).
    const Settings& loaded = app->settings();
    for (const settingstable::Key& row : settingstable::keys()) {
        if (row.name == key)
            QCOMPARE(row.encode(loaded).toString(), saved);
    }
    // What is in use is exactly what the saved form reads back as.
    Settings reread = m_defaults;
    for (const settingstable::Key& row : settingstable::keys())
        row.decode(row.encode(loaded), m_defaults, reread);
    QVERIFY(reread == loaded);
    // Every other key keeps its default.
    Settings others = loaded;
    for (const settingstable::Key& row : settingstable::keys()) {
        if (row.name == key)
            row.decode(row.encode(m_defaults), m_defaults, others);
    }
    QVERIFY(others == m_defaults);
    // A colour in use is always one that draws.
    QVERIFY(loaded.colorBackground.isValid() && loaded.colorText.isValid());

    app->saveSettings();
    QCOMPARE(storedText(key), saved);
}

void TestSettingsTable::fontSizeHeldToRange_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("points");
    QTest::addColumn<int>("pixels");

    QTest::newRow("ordinary points") << "Serif,72,-1,5,75,1,0,0,0,0" << 72 << -1;
    QTest::newRow("ordinary pixels") << "Serif,-1,40,5,50,0,0,0,0,0" << -1 << 40;
    QTest::newRow("giant points") << "Serif,100000,-1,5,50,0,0,0,0,0" << settingstable::kMaxFontSize << -1;
    QTest::newRow("giant pixels") << "Serif,-1,100000,5,50,0,0,0,0,0" << -1 << settingstable::kMaxFontSize;
}

void TestSettingsTable::fontSizeHeldToRange()
{
    QFETCH(QString, stored);
    QFETCH(int, points);
    QFETCH(int, pixels);

    QSettings(testsupport::settingsStorePath(), QSettings::IniFormat).setValue(QStringLiteral("FontText"), stored);
    auto* app = QtApplication::instance();
    app->loadSettings();
    QCOMPARE(app->fontText().pointSize(), points);
    QCOMPARE(app->fontText().pixelSize(), pixels);
    QCOMPARE(app->fontText().family(), QStringLiteral("Serif"));
}

void TestSettingsTable::hugePatternsRefused()
{
    // A megabyte of pattern is refused without being formatted: the load
    // returns and the default pattern is in use.
    const QByteArray huge = QByteArray("hh:mm:ss").repeated(131072);
    writeStore("TimeFormat=" + huge + "\nDateFormat=" + huge + "\n");
    auto* app = QtApplication::instance();
    app->loadSettings();
    QCOMPARE(app->timeFormat(), m_defaults.timeFormat);
    QCOMPARE(app->dateFormat(), m_defaults.dateFormat);
}

void TestSettingsTable::oldFileWithoutNewKeysLoads()
{
    // A file an earlier version wrote: the eleven keys and nothing of screen care or monitors.
    writeStore("ManualClose=true\nColorBackground=#102030\nColorText=#405060\nColorValue1=#708090\n"
               "ColorValue2=#a0b0c0\nDateFormat=d.M.yyyy\nFilenameImage=/pictures/sky.png\n"
               "FontText=\"DejaVu Sans,20,-1,5,50,0,0,0,0,0\"\nImageMode=2\nMode=7\nTimeFormat=hh:mm\n");
    auto* app = QtApplication::instance();
    app->loadSettings();
    const Settings& loaded = app->settings();
    QCOMPARE(loaded.manualClose, true);
    QCOMPARE(loaded.colorBackground, QColor(0x10, 0x20, 0x30));
    QCOMPARE(loaded.colorValue2, QColor(0xa0, 0xb0, 0xc0));
    QCOMPARE(loaded.fontText.family(), QStringLiteral("DejaVu Sans"));
    QCOMPARE(loaded.dateFormat, QStringLiteral("d.M.yyyy"));
    QCOMPARE(loaded.filenameImage, QStringLiteral("/pictures/sky.png"));
    QCOMPARE(loaded.mode, 7);
    QCOMPARE(loaded.timeFormat, QStringLiteral("hh:mm"));
    QCOMPARE(app->drift(), false);
    QCOMPARE(app->screens(), 0);
    QCOMPARE(app->textShadow(), false);

    // The next save adds the new keys at their defaults and keeps the old ones.
    app->saveSettings();
    QCOMPARE(storedText(QStringLiteral("Drift")), QStringLiteral("false"));
    QCOMPARE(storedText(QStringLiteral("Screens")), QStringLiteral("0"));
    QCOMPARE(storedText(QStringLiteral("TextShadow")), QStringLiteral("false"));
    QCOMPARE(storedText(QStringLiteral("ImageMode")), QStringLiteral("2"));
}

void TestSettingsTable::newKeysRoundTrip()
{
    auto* app = QtApplication::instance();
    app->setDrift(true);
    app->setScreens(Settings::kPrimaryScreen);
    app->setTextShadow(true);
    app->saveSettings();
    app->setDrift(false);
    app->setScreens(Settings::kEveryScreen);
    app->setTextShadow(false);
    app->loadSettings();
    QCOMPARE(app->textShadow(), true);
    QCOMPARE(storedText(QStringLiteral("TextShadow")), QStringLiteral("true"));
    QCOMPARE(app->drift(), true);
    QCOMPARE(app->screens(), int(Settings::kPrimaryScreen));
    QCOMPARE(storedText(QStringLiteral("Drift")), QStringLiteral("true"));
    QCOMPARE(storedText(QStringLiteral("Screens")), QStringLiteral("1"));
}

void TestSettingsTable::everySettingIsAChange()
{
    // For each declared key a stored value other than its default: the value it
    // loads must count as a change for the comparison, the clock's redraw rule and
    // the application's signal alike, or a changed setting would never show.
    const QHash<QString, QString> others{
        {"ManualClose", "true"},         {"ColorBackground", "#102030"}, {"ColorText", "#405060"},
        {"ColorValue1", "#708090"},      {"ColorValue2", "#a0b0c0"},     {"DateFormat", "d.M.yyyy"},
        {"FilenameImage", "/sky.png"},   {"FontText", "Serif,20,-1,5,50,0,0,0,0,0"},
        {"ImageMode", "2"},              {"Mode", "7"},                  {"TextShadow", "true"},
        {"TimeFormat", "hh:mm"},         {"Drift", "true"},              {"Screens", "1"},
    };
    const QDateTime moment(QDate(2024, 5, 17), QTime(10, 15, 30));
    auto* app = QtApplication::instance();
    for (const settingstable::Key& key : settingstable::keys()) {
        QVERIFY2(others.contains(key.name), qPrintable(key.name + QStringLiteral(" has no other value here")));
        Settings changed = m_defaults;
        key.decode(others.value(key.name), m_defaults, changed);
        QVERIFY2(key.encode(changed) != key.encode(m_defaults), qPrintable(key.name));
        QVERIFY2(changed != m_defaults, qPrintable(key.name));
        QVERIFY2(!(changed == m_defaults), qPrintable(key.name));

        FrameComposer composer;
        QImage frame(64, 36, QImage::Format_RGB32);
        composer.compose(frame, moment, m_defaults);
        QVERIFY2(composer.isStale(moment, changed, frame.size()), qPrintable(key.name));

        app->setSettings(m_defaults);
        QSignalSpy told(app, &QtApplication::settingsChanged);
        app->setSettings(changed);
        QVERIFY2(told.count() == 1, qPrintable(key.name));
    }
}

VESPERA_TEST_MAIN(TestSettingsTable)
#include "tst_settingstable.moc"

#include "support/testmain.h"

#include "clock/settingsfile.h"
#include "support/plainvalue.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <algorithm>

// Values stored as serialized objects, which the program never writes, are
// left out of a settings file before the toolkit reads it, however they are
// spelled; everything else reads as it always did.

namespace {

// An object the toolkit reads back as the number 5, and one that asks for
// more memory than there is.
const QByteArray kNumber = "@Variant(\\0\\0\\0\\x2\\0\\0\\0\\0\\x5)";
const QByteArray kHugeList = "@Variant(\\0\\0\\0\\t(\\0\\0\\0\\x7f)";

// Every key of the file at path, read as the toolkit reads it, and whether each is plain text.
QMap<QString, bool> plainness(const QString& path)
{
    QMap<QString, bool> result;
    const QSettings store(path, QSettings::IniFormat);
    for (const QString& key : store.allKeys())
        result.insert(key, testsupport::isPlainValue(store.value(key)));
    return result;
}

QString storedText(const QString& path, const QString& key)
{
    const QSettings store(path, QSettings::IniFormat);
    const QVariant value = store.value(key);
    return value.type() == QVariant::StringList ? value.toStringList().join(QLatin1Char(',')) : value.toString();
}

} // namespace

class TestSettingsFile : public QObject
{
    Q_OBJECT

private slots:
    void storedObjectsLeftOut_data();
    void storedObjectsLeftOut();
    void storeReadsAndSavesWithoutThem();
};

void TestSettingsFile::storedObjectsLeftOut_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("dropped");
    // The text of Keep as the toolkit reads the cleaned file.
    QTest::addColumn<QString>("kept");

    const QByteArray keep = "Keep=hh:mm\n";
    const QByteArray payload = kNumber.mid(1);
    QTest::newRow("plain file") << "[General]\nMode=4\n" + keep << 0 << "hh:mm";
    QTest::newRow("object") << "[General]\nMode=" + kNumber + "\n" + keep << 1 << "hh:mm";
    QTest::newRow("object in quotes") << "[General]\nMode=\"" + kNumber + "\"\n" + keep << 1 << "hh:mm";
    QTest::newRow("half in quotes") << "[General]\nMode=@\"" + payload + "\"\n" + keep << 1 << "hh:mm";
    QTest::newRow("@ as a hex escape") << "[General]\nMode=\\x40" + payload + "\n" + keep << 1 << "hh:mm";
    QTest::newRow("@ as a long hex escape") << "[General]\nMode=\\x10040" + payload + "\n" + keep << 1 << "hh:mm";
    QTest::newRow("@ as an octal escape") << "[General]\nMode=\\100" + payload + "\n" + keep << 1 << "hh:mm";
    QTest::newRow("unknown escape skipped") << "[General]\nMode=@\\q" + payload + "\n" + keep << 1 << "hh:mm";
    QTest::newRow("line joined by a backslash")
        << "[General]\nMode=@Var\\\n" + payload.mid(3) + "\n" + keep << 1 << "hh:mm";
    QTest::newRow("item of a list") << "[General]\nMode=1, " + kNumber + "\n" + keep << 1 << "hh:mm";
    QTest::newRow("date and time") << "[General]\nWhen=@DateTime(\\0\\0\\0\\x10\\0)\n" + keep << 1 << "hh:mm";
    QTest::newRow("another section") << "[General]\n" + keep + "[Other]\nJunk=" + kNumber + "\n" << 1 << "hh:mm";
    QTest::newRow("UTF-8 byte order mark") << "\xef\xbb\xbf[General]\nMode=" + kNumber + "\n" + keep << 1 << "hh:mm";
    QTest::newRow("CR LF lines") << "[General]\r\nMode=" + kNumber + "\r\n" + keep << 1 << "hh:mm";
    QTest::newRow("two objects") << "[General]\nA=" + kNumber + "\nB=\"" + kNumber + "\"\n" + keep << 2 << "hh:mm";
    // Texts that only look like one stay as they are.
    QTest::newRow("doubled @ is a text") << "[General]\nKeep=@" + kNumber + "\n" << 0
                                         << QString::fromLatin1("@Variant(\0\0\0\x2\0\0\0\0\x5)", 19);
    QTest::newRow("no closing parenthesis") << QByteArray("[General]\nKeep=@Variant(abc)x\n") << 0 << "@Variant(abc)x";
    QTest::newRow("comment") << "[General]\n;Mode=" + kNumber + "\n" + keep << 0 << "hh:mm";
    QTest::newRow("inside a quoted line break") << "[General]\nKeep=\"a\nMode=" + kNumber + "\"\n" << 0
                                                << QString::fromLatin1("a\nMode=@Variant(\0\0\0\x2\0\0\0\0\x5)", 26);
    // A backslash at the very end keeps the blank before it.
    QTest::newRow("blank kept by a last backslash") << QByteArray("[General]\nKeep=@Variant(x) \\") << 0
                                                    << "@Variant(x) ";
    QTest::newRow("section header") << "[General]\n" + keep + "[Mode=" + kNumber + "]\n" << 0 << "hh:mm";
}

void TestSettingsFile::storedObjectsLeftOut()
{
    QFETCH(QByteArray, text);
    QFETCH(int, dropped);
    QFETCH(QString, kept);

    QTemporaryDir directory;
    QVERIFY(directory.isValid());
    const QString before = directory.filePath(QStringLiteral("before.conf"));
    const QString after = directory.filePath(QStringLiteral("after.conf"));
    int count = -1;
    const QByteArray clean = settingsfile::withoutStoredObjects(text, &count);
    QCOMPARE(count, dropped);
    for (const auto& [path, contents] : {std::pair{before, text}, std::pair{after, clean}}) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size());
    }

    // The toolkit itself finds an object in each line that went, and in no other.
    const QMap<QString, bool> original = plainness(before);
    QCOMPARE(int(std::count(original.cbegin(), original.cend(), false)), dropped);
    const QMap<QString, bool> cleaned = plainness(after);
    QCOMPARE(cleaned.size(), original.size() - dropped);
    QVERIFY(std::all_of(cleaned.cbegin(), cleaned.cend(), [](bool plain) { return plain; }));
    QCOMPARE(storedText(after, QStringLiteral("Keep")), kept);
}

void TestSettingsFile::storeReadsAndSavesWithoutThem()
{
    const QByteArray text = "[General]\nColorText=#123456\nMode=" + kHugeList + "\nTimeFormat=\"\\x40" + kNumber.mid(1)
                          + "\"\n[Other]\nJunk=" + kHugeList + "\n";
    QVERIFY(testsupport::writeSettingsStore(text));
    auto* app = QtApplication::instance();
    const Settings defaults = Settings::defaults();

    app->loadSettings();
    QCOMPARE(app->settings().colorText, QColor(0x12, 0x34, 0x56));
    QCOMPARE(app->settings().mode, defaults.mode);
    QCOMPARE(app->settings().timeFormat, defaults.timeFormat);
    // Reading leaves the file as it is.
    QFile file(testsupport::settingsStorePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), text);
    file.close();

    app->saveSettings();
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray saved = file.readAll();
    QVERIFY2(!saved.contains("Variant") && !saved.contains("Junk"), saved.constData());
    QCOMPARE(storedText(testsupport::settingsStorePath(), QStringLiteral("Mode")), QString::number(defaults.mode));
    QCOMPARE(storedText(testsupport::settingsStorePath(), QStringLiteral("ColorText")), QStringLiteral("#123456"));
}

VESPERA_TEST_MAIN(TestSettingsFile)
#include "tst_settingsfile.moc"

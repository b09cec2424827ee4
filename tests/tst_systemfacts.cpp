/*
 * Checks the code that turns hardware and build facts into text: processor name and speed, memory
 * sizes and the compile date. Functions that take a root path read small directory trees from the
 * test data, while the CPUID walk runs against a fake processor. Qt Test feeds each row of a _data
 * function to the slot of the same name, which fetches the columns by name, so names and types
 * must agree on both sides. The default locale is shared by the whole process, so init and cleanup
 * set it back to C.
 */
#include "support/testmain.h"

#include "platform/cpuidname.h"
#include "platform/systemfacts.h"

#include <QHash>
#include <QLocale>

#include <cmath>
#include <cstring>

namespace {

constexpr quint32 kExtendedBase = 0x80000000u;
constexpr quint64 kGib = quint64(1) << 30;
constexpr quint64 kGibInKib = quint64(1) << 20;

// VESPERA_TEST_DATA has to be a string literal, because it is joined to the next literal at
// compile time.
QString tree(const char* name)
{
    return QStringLiteral(VESPERA_TEST_DATA "/systemfacts/") + QLatin1String(name);
}

quint64 gibBytes(double gib)
{
    return static_cast<quint64>(std::llround(gib * static_cast<double>(kGib)));
}

// A processor that answers CPUID from a table and counts the executions.
struct FakeProcessor
{
    QHash<quint32, platform::CpuidRegisters> leaves;
    int calls = 0;

    // The returned function holds a pointer to this object, so the FakeProcessor must outlive it,
    // and calls counts on the original. A leaf missing from the table answers with
    // default-constructed registers; value() does not add it to the table.
    platform::CpuidFunction function()
    {
        return [this](quint32 leaf) {
            ++calls;
            return leaves.value(leaf);
        };
    }

    // Stores a brand text of up to 48 bytes in leaves 0x80000002..4, as the
    // hardware packs it (four characters per register, lowest byte first).
    void setBrand(const QByteArray& brand)
    {
        char bytes[48] = {};
        std::memcpy(bytes, brand.constData(), static_cast<size_t>(qMin(brand.size(), 48)));
        for (int leaf = 0; leaf < 3; ++leaf) {
            quint32 regs[4] = {};
            for (int r = 0; r < 4; ++r) {
                // The cast to unsigned char keeps a byte above 127 from being sign-extended over
                // the higher bytes. The characters I, n, t, e are 0x49, 0x6E, 0x74, 0x65 and pack
                // to 0x65746E49.
                for (int b = 0; b < 4; ++b)
                    regs[r] |= quint32(static_cast<unsigned char>(bytes[leaf * 16 + r * 4 + b])) << (8 * b);
            }
            leaves.insert(kExtendedBase + 2 + leaf, {regs[0], regs[1], regs[2], regs[3]});
        }
    }
};

// Built from a C string, so the array ends at the first zero and holds 40 characters; the zeroed
// buffer in setBrand supplies the padding up to 48.
const QByteArray kFullBrand = "Intel(R) Core(TM) i9-9900K CPU @ 3.60GHz\0\0\0\0\0\0\0\0";

} // namespace

/// Parsers and formatters behind the About dialog's system rows.
class TestSystemFacts : public QObject
{
    Q_OBJECT

private slots:
    void init() { QLocale::setDefault(QLocale::c()); }
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void treeFacts_data();
    void treeFacts();
    void cpuinfoOnlyFirstExactKey();

    void speedText_data();
    void speedText();
    void memoryText_data();
    void memoryText();

    void buildDate_data();
    void buildDate();
    void buildDateText();

    void cpuidWalk_data();
    void cpuidWalk();
    void cpuidRealRegisters();
};

void TestSystemFacts::treeFacts_data()
{
    QTest::addColumn<QString>("root");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("mhz");
    QTest::addColumn<quint64>("installedKib");

    // Three of the four memoryN blocks of 128 MiB online; "power" is not a block.
    QTest::newRow("x86 base frequency, memory blocks")
        << tree("x86") << "Intel(R) Core(TM) i7-8700 CPU @ 3.20GHz" << 3200 << quint64(3 * 131072);
    QTest::newRow("max frequency, no memory blocks")
        << tree("maxfreq") << "AMD Ryzen 7 5800U with Radeon Graphics" << 1900 << quint64(15728640);
    QTest::newRow("vm: cpu MHz, unreadable block size") << tree("vm") << "AMD EPYC" << 2096 << quint64(24683544);
    QTest::newRow("arm32: Processor key") << tree("arm32") << "ARMv7 Processor rev 10 (v7l)" << 0 << quint64(1030540);
    // Zero stands for an unknown speed and an empty string for an unknown name. QCOMPARE treats a
    // null and an empty QString as equal, so this row does not tell them apart.
    QTest::newRow("arm64: no name, all blocks offline") << tree("arm64") << QString() << 0 << quint64(3884332);
    QTest::newRow("missing tree") << tree("missing") << QString() << 0 << quint64(0);
}

void TestSystemFacts::treeFacts()
{
    QFETCH(QString, root);
    QFETCH(QString, name);
    QFETCH(int, mhz);
    QFETCH(quint64, installedKib);

    QCOMPARE(platform::processorNameFromTree(root), name);
    QCOMPARE(platform::nominalMhzFromTree(root), mhz);
    QCOMPARE(platform::installedMemoryKibFromTree(root), installedKib);
}

void TestSystemFacts::cpuinfoOnlyFirstExactKey()
{
    // "processor" (the index) is not "Processor", and "cpu MHz" is not "cpu".
    const QString text = QStringLiteral("processor\t: 3\ncpu MHz\t\t: 1200.6\ncpu MHz\t\t: 3000\n"
                                        "cpu\t\t: POWER9 (raw), altivec supported\nclock\t\t: 2166.000000MHz\n");
    QCOMPARE(platform::processorNameFromCpuinfo(text), QStringLiteral("POWER9 (raw), altivec supported"));
    // The first of the two entries counts and is rounded to the nearest: 1200.6 gives 1201, where
    // cutting off would give 1200 and the later entry 3000.
    QCOMPARE(platform::mhzFromCpuinfo(text), 1201);
    QCOMPARE(platform::cpuinfoValue(text, QStringLiteral("Processor")), QString());
    QCOMPARE(platform::mhzFromCpuinfo(QStringLiteral("cpu MHz : fast\n")), 0);
}

void TestSystemFacts::speedText_data()
{
    QTest::addColumn<int>("mhz");
    QTest::addColumn<QString>("text");

    QTest::newRow("3600") << 3600 << "3.60 GHz";
    QTest::newRow("missing value") << 0 << "0.00 GHz";
    QTest::newRow("rounded up") << 2096 << "2.10 GHz";
    QTest::newRow("below one GHz") << 800 << "0.80 GHz";
    QTest::newRow("two-digit GHz") << 10000 << "10.00 GHz";
}

void TestSystemFacts::speedText()
{
    QFETCH(int, mhz);
    QFETCH(QString, text);
    // The texts keep a full stop whatever the user's locale.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QCOMPARE(platform::speedText(mhz), text);
}

void TestSystemFacts::memoryText_data()
{
    // The two sizes come in different units, KiB and bytes, and both are shown as GB of 2^30
    // bytes: 8 * 2^20 KiB and 8504035246 bytes read 8.00 and 7.92.
    QTest::addColumn<quint64>("installedKib");
    QTest::addColumn<quint64>("usableBytes");
    QTest::addColumn<QString>("text");

    QTest::newRow("8 GiB") << 8 * kGibInKib << gibBytes(7.92) << "8.00 GB (Usable 7.92 GB)";
    QTest::newRow("16 GiB") << 16 * kGibInKib << gibBytes(15.92) << "16.00 GB (Usable 15.92 GB)";
    QTest::newRow("installed unknown shows usable") << quint64(0) << gibBytes(7.92) << "7.92 GB (Usable 7.92 GB)";
    QTest::newRow("nothing known") << quint64(0) << quint64(0) << "0.00 GB (Usable 0.00 GB)";
    // 2^63 KiB is 2^43 GB; 2^64 - 1 bytes is 2^34 GB once converted as unsigned.
    QTest::newRow("top bit set is unsigned")
        << (quint64(1) << 63) << ~quint64(0) << "8796093022208.00 GB (Usable 17179869184.00 GB)";
}

void TestSystemFacts::memoryText()
{
    QFETCH(quint64, installedKib);
    QFETCH(quint64, usableBytes);
    QFETCH(QString, text);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QCOMPARE(platform::memoryText(installedKib, usableBytes), text);
}

void TestSystemFacts::buildDate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date");

    const char* const months[] = {"jan", "FEB", "Mar", "aPr", "mAY", "Jun", "jUL", "AUG", "sEp", "OcT", "nov", "Dec"};
    // The day is the month plus 10, so the two never coincide: month 1 gives "jan 11 2024", month
    // 12 "Dec 22 2024".
    for (int month = 1; month <= 12; ++month) {
        const QString text = QStringLiteral("%1 %2 2024").arg(QLatin1String(months[month - 1])).arg(10 + month);
        QTest::newRow(qPrintable(text)) << text << QDate(2024, month, 10 + month);
    }
    // The compiler's __DATE__ pads a one-digit day with a space, so two spaces in a row must count
    // as one separator.
    QTest::newRow("one-digit day") << "Mar  5 2024" << QDate(2024, 3, 5);
    QTest::newRow("last day of the year") << "Dec 31 2023" << QDate(2023, 12, 31);
    QTest::newRow("surrounding space") << "  Feb 29 2024 " << QDate(2024, 2, 29);
    // From here on the text must be refused as a whole: the expected QDate() is null, and a partly
    // read date would not equal it.
    QTest::newRow("junk") << "junk" << QDate();
    QTest::newRow("empty") << "" << QDate();
    QTest::newRow("unknown month") << "Foo 12 2024" << QDate();
    QTest::newRow("full month name") << "March 5 2024" << QDate();
    QTest::newRow("day not a number") << "Mar xx 2024" << QDate();
    QTest::newRow("day that does not exist") << "Feb 30 2024" << QDate();
    QTest::newRow("year missing") << "Mar 5" << QDate();
    QTest::newRow("extra part") << "Mar 5 2024 12:00" << QDate();
}

void TestSystemFacts::buildDate()
{
    QFETCH(QString, text);
    QFETCH(QDate, date);
    QCOMPARE(platform::parseBuildDate(text), date);
}

void TestSystemFacts::buildDateText()
{
    const QLocale c = QLocale::c();
    QCOMPARE(platform::buildDateText(QStringLiteral("Mar  5 2024"), c), c.toString(QDate(2024, 3, 5), QLocale::LongFormat));
    QVERIFY(platform::buildDateText(QStringLiteral("Mar  5 2024"), c).contains(QLatin1String("March")));
    QCOMPARE(platform::buildDateText(QStringLiteral("junk"), c), QString());
    // Stricter than the comparison above, which an empty but non-null string would pass as well.
    QVERIFY(platform::buildDateText(QStringLiteral("Feb 30 2024"), c).isNull());

    // The compiler's own date text is of the form the parser expects.
    QVERIFY(platform::parseBuildDate(QStringLiteral(__DATE__)).isValid());
}

void TestSystemFacts::cpuidWalk_data()
{
    QTest::addColumn<quint32>("highestLeaf");
    QTest::addColumn<QByteArray>("brand");
    QTest::addColumn<QString>("name");
    // The first execution reads the highest leaf; the walk then starts again at 0x80000000.
    QTest::addColumn<int>("maxCalls");

    // Six executions are one for the highest leaf and five for 0x80000000 to 0x80000004. The walk
    // must stop there although this processor reports leaves up to 0x80000008.
    QTest::newRow("padded name trimmed") << 0x80000008u << QByteArray("      Intel(R) Xeon(R) CPU E5-2680 v4 @ 2.40GHz ")
                                         << "Intel(R) Xeon(R) CPU E5-2680 v4 @ 2.40GHz" << 6;
    QTest::newRow("zero-terminated early") << 0x80000004u << QByteArray("AMD EPYC") << "AMD EPYC" << 6;
    QTest::newRow("full 48 bytes") << 0x80000004u << QByteArray("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuv")
                                   << "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuv" << 6;
    QTest::newRow("brand leaf 2 only") << 0x80000002u << kFullBrand << "Intel(R) Core(TM" << 4;
    QTest::newRow("brand leaves 2 and 3") << 0x80000003u << kFullBrand << "Intel(R) Core(TM) i9-9900K CPU @" << 5;
    QTest::newRow("extended base only") << 0x80000000u << kFullBrand << QString() << 2;
    // The table still holds the brand, so a walk that ignored the highest leaf would return a name
    // here instead of nothing.
    QTest::newRow("below extended range") << 0x0000000Du << kFullBrand << QString() << 1;
    QTest::newRow("just below extended range") << 0x7FFFFFFFu << kFullBrand << QString() << 1;
    // A highest leaf of 0xFFFFFFFF must not make the walk run (or wrap) forever.
    QTest::newRow("highest leaf all ones") << 0xFFFFFFFFu << kFullBrand << "Intel(R) Core(TM) i9-9900K CPU @ 3.60GHz" << 6;
}

void TestSystemFacts::cpuidWalk()
{
    QFETCH(quint32, highestLeaf);
    QFETCH(QByteArray, brand);
    QFETCH(QString, name);
    QFETCH(int, maxCalls);

    FakeProcessor processor;
    processor.setBrand(brand);
    processor.leaves[kExtendedBase].eax = highestLeaf;
    QCOMPARE(platform::processorNameFromCpuid(processor.function()), name);
    QVERIFY2(processor.calls <= maxCalls, qPrintable(QString::number(processor.calls)));
}

void TestSystemFacts::cpuidRealRegisters()
{
    // Register values of leaf 0x80000002 as an Intel Core processor reports them.
    FakeProcessor processor;
    // Leaves up to 0x80000008 are announced, but only the first brand leaf is in the table. The
    // other two answer with default-constructed registers, and the name ends after 16 characters.
    processor.leaves[kExtendedBase].eax = 0x80000008u;
    processor.leaves[kExtendedBase + 2] = {0x65746E49u, 0x2952286Cu, 0x726F4320u, 0x4D542865u};
    QCOMPARE(platform::processorNameFromCpuid(processor.function()), QStringLiteral("Intel(R) Core(TM"));
}

// The .moc include after this line is needed because the Q_OBJECT class is defined in a .cpp file:
// its generated code must be compiled where the class is visible.
VESPERA_TEST_MAIN(TestSystemFacts)
#include "tst_systemfacts.moc"

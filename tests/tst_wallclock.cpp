#include "platform/wallclockwatch.h"
#include "support/testmain.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>

namespace {
// Long enough for a change the watch hears of to arrive on a loaded machine.
constexpr int kToldTimeoutMs = 5000;
// How long a change the watch must not tell of is given to show that it does not.
constexpr int kQuietMs = 300;

bool writeFile(const QString& name, const QByteArray& data)
{
    QFile file(name);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(data) == data.size();
}

QByteArray bigEndian(quint32 value)
{
    return QByteArray(1, char(value >> 24)) + char(value >> 16) + char(value >> 8) + char(value);
}

// A zone file as the C library reads it: one zone offsetSeconds east of UTC, always, named "VZT".
QByteArray fixedZone(qint32 offsetSeconds)
{
    QByteArray file = QByteArrayLiteral("TZif") + QByteArray(16, '\0');
    // The counts: UT/local and standard/wall indicators, leap seconds, transitions, local time types, name bytes.
    for (const quint32 count : {0u, 0u, 0u, 0u, 1u, 4u})
        file += bigEndian(count);
    file += bigEndian(quint32(offsetSeconds)) + '\0' + '\0';
    file += QByteArray("VZT", 4);
    return file;
}

// The environment's TZ, put back as it was at the end of a test.
class KeptZoneVariable
{
public:
    KeptZoneVariable()
        : m_set(qEnvironmentVariableIsSet("TZ"))
        , m_value(qgetenv("TZ"))
    {
    }
    ~KeptZoneVariable()
    {
        if (m_set)
            qputenv("TZ", m_value);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    bool m_set;
    QByteArray m_value;
};
} // namespace

class TestWallClock : public QObject
{
    Q_OBJECT

private slots:
    void hearsTheSystemClock();
    void zoneFileChangesAreTold_data();
    void zoneFileChangesAreTold();
    void zoneIsNamedWhileHeard_data();
    void zoneIsNamedWhileHeard();
    void changedZoneIsReadAnew_data();
    void changedZoneIsReadAnew();
};

void TestWallClock::hearsTheSystemClock()
{
    // The kernel's word of a set clock, and the folder of the system's zone file.
    platform::WallClockWatch watch;
    QVERIFY(watch.hearsChanges());
}

void TestWallClock::zoneFileChangesAreTold_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("told");

    // As the system's tools set a new zone: a new link or copy renamed over the old one.
    QTest::newRow("a link renamed over it") << "link renamed" << true;
    QTest::newRow("a copy renamed over it") << "copy renamed" << true;
    QTest::newRow("a copy written in place") << "written" << true;
    QTest::newRow("removed") << "removed" << true;
    // What else the folder holds is none of the clock's business.
    QTest::newRow("another file written") << "other" << false;
}

void TestWallClock::zoneFileChangesAreTold()
{
    QFETCH(QString, change);
    QFETCH(bool, told);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString zones = dir.filePath(QStringLiteral("zones"));
    const QString zone = dir.filePath(QStringLiteral("etc/localtime"));
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("etc"))));
    QVERIFY(QDir().mkpath(zones));
    QVERIFY(writeFile(zones + QStringLiteral("/Berlin"), "TZif berlin"));
    QVERIFY(writeFile(zones + QStringLiteral("/Tokyo"), "TZif tokyo"));
    // A link to the zone's rules, or a copy of them where the system keeps one.
    if (change == QLatin1String("written"))
        QVERIFY(writeFile(zone, "TZif berlin"));
    else
        QVERIFY(QFile::link(zones + QStringLiteral("/Berlin"), zone));

    platform::WallClockWatch watch(nullptr, zone);
    QVERIFY(watch.hearsChanges());
    QSignalSpy changed(&watch, &platform::WallClockWatch::changed);

    const QString temporary = dir.filePath(QStringLiteral("etc/.localtime.new"));
    if (change == QLatin1String("link renamed")) {
        QVERIFY(QFile::link(zones + QStringLiteral("/Tokyo"), temporary));
        QVERIFY(std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(zone).constData()) == 0);
    } else if (change == QLatin1String("copy renamed")) {
        QVERIFY(writeFile(temporary, "TZif tokyo"));
        QVERIFY(std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(zone).constData()) == 0);
    } else if (change == QLatin1String("written")) {
        QVERIFY(writeFile(zone, "TZif tokyo"));
    } else if (change == QLatin1String("removed")) {
        QVERIFY(QFile::remove(zone));
    } else if (change == QLatin1String("other")) {
        QVERIFY(writeFile(dir.filePath(QStringLiteral("etc/hostname")), "vespera\n"));
        QVERIFY(QFile::remove(dir.filePath(QStringLiteral("etc/hostname"))));
    }
    if (told)
        QVERIFY(changed.count() > 0 || changed.wait(kToldTimeoutMs));
    else
        QVERIFY(!changed.wait(kQuietMs));
}

void TestWallClock::zoneIsNamedWhileHeard_data()
{
    QTest::addColumn<bool>("set");
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QByteArray>("whileWatched");

    // The system's zone: named while a watch hears of its file's changes, as it was once none does.
    QTest::newRow("no TZ") << false << QByteArray() << QByteArrayLiteral(":/etc/localtime");
    QTest::newRow("TZ naming the system's file") << true << QByteArrayLiteral(":/etc/localtime")
                                                 << QByteArrayLiteral(":/etc/localtime");
    // The user's own zone is left as it is.
    QTest::newRow("a zone of the user's") << true << QByteArrayLiteral("Asia/Tokyo") << QByteArrayLiteral("Asia/Tokyo");
    QTest::newRow("UTC by an empty TZ") << true << QByteArray() << QByteArray();
}

void TestWallClock::zoneIsNamedWhileHeard()
{
    QFETCH(bool, set);
    QFETCH(QByteArray, zone);
    QFETCH(QByteArray, whileWatched);

    const KeptZoneVariable kept;
    if (set)
        qputenv("TZ", zone);
    else
        qunsetenv("TZ");
    const QDateTime before = QDateTime::currentDateTime();
    {
        platform::WallClockWatch first;
        QVERIFY(first.hearsChanges());
        QCOMPARE(qgetenv("TZ"), whileWatched);
        QCOMPARE(qEnvironmentVariableIsSet("TZ"), set || !whileWatched.isEmpty());
        {
            // A clock on each monitor: the zone stays named until the last one goes.
            platform::WallClockWatch second;
        }
        QCOMPARE(qgetenv("TZ"), whileWatched);
        // The same local time as without the name.
        QCOMPARE(QDateTime::currentDateTime().offsetFromUtc(), before.offsetFromUtc());
    }
    QCOMPARE(qEnvironmentVariableIsSet("TZ"), set);
    QCOMPARE(qgetenv("TZ"), zone);
}

void TestWallClock::changedZoneIsReadAnew_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("offsetAfter");

    constexpr int kTokyo = 9 * 3600;
    QTest::newRow("a copy renamed over it") << "copy renamed" << kTokyo;
    QTest::newRow("a copy written in place") << "written" << kTokyo;
    // Without a zone file the C library keeps UTC.
    QTest::newRow("removed") << "removed" << 0;
}

void TestWallClock::changedZoneIsReadAnew()
{
    QFETCH(QString, change);
    QFETCH(int, offsetAfter);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("etc"))));
    const QString zone = dir.filePath(QStringLiteral("etc/localtime"));
    constexpr int kBerlinInWinter = 3600;
    QVERIFY(writeFile(zone, fixedZone(kBerlinInWinter)));
    // The C library tells a file written anew by its time of change, in whole seconds: the first is older.
    {
        QFile old(zone);
        QVERIFY(old.open(QIODevice::ReadWrite));
        QVERIFY(old.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime));
    }
    const KeptZoneVariable kept;
    // Named in TZ, the file is read once and again only when TZ changes.
    qputenv("TZ", ':' + QFile::encodeName(zone));
    tzset();
    QCOMPARE(QDateTime::currentDateTime().offsetFromUtc(), kBerlinInWinter);

    platform::WallClockWatch watch(nullptr, zone);
    QVERIFY(watch.hearsChanges());
    QSignalSpy changed(&watch, &platform::WallClockWatch::changed);
    if (change == QLatin1String("copy renamed")) {
        const QString temporary = dir.filePath(QStringLiteral("etc/.localtime.new"));
        QVERIFY(writeFile(temporary, fixedZone(9 * 3600)));
        QVERIFY(std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(zone).constData()) == 0);
    } else if (change == QLatin1String("written")) {
        QVERIFY(writeFile(zone, fixedZone(9 * 3600)));
    } else {
        QVERIFY(QFile::remove(zone));
    }
    QVERIFY(changed.count() > 0 || changed.wait(kToldTimeoutMs));
    // By the time a clock hears of it, the local time is the new zone's.
    QCOMPARE(QDateTime::currentDateTime().offsetFromUtc(), offsetAfter);
    QCOMPARE(qgetenv("TZ"), ':' + QFile::encodeName(zone));
}

VESPERA_TEST_MAIN(TestWallClock)
#include "tst_wallclock.moc"

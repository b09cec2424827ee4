#include "platform/wallclockwatch.h"
#include "support/testmain.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <cstdio>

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
} // namespace

class TestWallClock : public QObject
{
    Q_OBJECT

private slots:
    void hearsTheSystemClock();
    void zoneFileChangesAreTold_data();
    void zoneFileChangesAreTold();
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

VESPERA_TEST_MAIN(TestWallClock)
#include "tst_wallclock.moc"

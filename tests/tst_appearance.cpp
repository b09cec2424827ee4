/*
 * Checks that a clock face reports a change exactly when its picture changes, and how long a
 * caller may wait before looking again. One table of moments is run through both the face's
 * appearance() and freshly composed frames, so the cheap answer is held against the real pixels. A
 * second test follows one FrameComposer through compose(), isStale() and invalidate(), where each
 * answer depends on the frame composed last. The last table gives the exact wait in milliseconds,
 * with the time zone set for each row so that the machine's own zone has no part in the result.
 */
#include "support/testmain.h"

#include "clock/facetable.h"
#include "clock/framecomposer.h"
#include "clock/qtvisual.h"

#include <QScopeGuard>

#include <ctime>
#include <memory>

// Lets the enum travel through a test table column and QFETCH. It has to stand at global scope and
// ahead of the first use as a column type.
Q_DECLARE_METATYPE(FrameComposer::Longest)

// When a face's picture changes: pairs of moments that must and must not give
// different frames, checked against what the face says it shows and against
// the frames themselves.

namespace {

// The result is in local time, so the instant it names depends on the zone in force; the wait test
// below rebuilds its moment for that reason.
QDateTime at(int year, int month, int day, int hour, int minute, int second, int ms = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second, ms));
}

// A new QImage holds uninitialised memory, so it is filled first: leftover pixels could make two
// equal frames compare as different. Each call also uses a new composer, so nothing carries over
// from the frame before.
QImage frameAt(const QDateTime& moment, const Settings& settings)
{
    QImage image(480, 270, QImage::Format_RGB32);
    image.fill(Qt::black);
    FrameComposer composer;
    composer.compose(image, moment, settings);
    return image;
}

} // namespace

class TestAppearance : public QObject
{
    Q_OBJECT

private slots:
    void changesWhenPictureChanges_data();
    void changesWhenPictureChanges();
    void composerTellsStaleFrames();
    void nextCheckFollowsWhatTheFaceShows_data();
    void nextCheckFollowsWhatTheFaceShows();
};

// Rows with false guard against needless repaints and rows with true against a picture left out of
// date. The column names and types must match the QFETCH lines of the test.
void TestAppearance::changesWhenPictureChanges_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("dateFormat");
    QTest::addColumn<QString>("timeFormat");
    QTest::addColumn<QDateTime>("first");
    QTest::addColumn<QDateTime>("second");
    QTest::addColumn<bool>("differ");

    const QString date = QStringLiteral("dddd d MMMM yyyy");
    const QString seconds = QStringLiteral("hh:mm:ss");
    const QString minutes = QStringLiteral("hh:mm");
    const QString millis = QStringLiteral("hh:mm:ss.zzz");

    // Text faces: what changes is what the patterns show.
    QTest::newRow("time, seconds, same second") << 6 << date << seconds << at(2024, 5, 17, 10, 15, 30, 0)
                                                << at(2024, 5, 17, 10, 15, 30, 960) << false;
    // Only 1 ms passes here, against 960 ms in the row above: what counts is whether a shown field
    // turns, not how much time has gone by.
    QTest::newRow("time, seconds, next second") << 6 << date << seconds << at(2024, 5, 17, 10, 15, 30, 999)
                                                << at(2024, 5, 17, 10, 15, 31, 0) << true;
    QTest::newRow("time, minutes, same minute") << 6 << date << minutes << at(2024, 5, 17, 10, 15, 0)
                                                << at(2024, 5, 17, 10, 15, 59, 999) << false;
    QTest::newRow("time, minutes, next minute") << 6 << date << minutes << at(2024, 5, 17, 10, 15, 59, 999)
                                                << at(2024, 5, 17, 10, 16, 0) << true;
    // The two moments read .000 and .040 in the zzz field, so the text differs within one second.
    QTest::newRow("time, milliseconds, next frame") << 6 << date << millis << at(2024, 5, 17, 10, 15, 30, 0)
                                                    << at(2024, 5, 17, 10, 15, 30, 40) << true;
    // Both moments read "1 PM", although almost an hour lies between them.
    QTest::newRow("time, hours and half day") << 6 << date << QStringLiteral("h AP") << at(2024, 5, 17, 13, 0, 0)
                                              << at(2024, 5, 17, 13, 59, 59) << false;
    // This face shows no time, so the seconds in the time pattern must not make it change during
    // the day.
    QTest::newRow("date, same day") << 3 << date << seconds << at(2024, 5, 17, 0, 0, 0)
                                    << at(2024, 5, 17, 23, 59, 59, 999) << false;
    QTest::newRow("date, midnight") << 3 << date << seconds << at(2024, 5, 17, 23, 59, 59, 999)
                                    << at(2024, 5, 18, 0, 0, 0) << true;
    QTest::newRow("date and time, next second") << 4 << date << seconds << at(2024, 5, 17, 10, 15, 30)
                                                << at(2024, 5, 17, 10, 15, 31) << true;
    QTest::newRow("date and time, same minute") << 4 << date << minutes << at(2024, 5, 17, 10, 15, 30)
                                                << at(2024, 5, 17, 10, 15, 31) << false;
    // The pattern has no seconds, yet both parts turn at once: 23:59 becomes 00:00 and the 17th
    // becomes the 18th.
    QTest::newRow("date and time, midnight without seconds") << 4 << date << minutes << at(2024, 5, 17, 23, 59, 59)
                                                             << at(2024, 5, 18, 0, 0, 0) << true;

    // Gauges and the abacus show the second and every turn above it.
    for (int mode : {0, 1, 2, 5}) {
        // The name is kept in a local array because constData() points into it while the rows are
        // added. Having the name in each row title also keeps the titles of the four faces apart.
        // find() must know each mode listed, as its result is used without a check.
        const QByteArray name = facetable::find(mode)->name.toLatin1();
        QTest::addRow("%s, same second", name.constData())
            << mode << date << seconds << at(2024, 5, 17, 10, 15, 30, 0) << at(2024, 5, 17, 10, 15, 30, 999) << false;
        QTest::addRow("%s, next second", name.constData())
            << mode << date << seconds << at(2024, 5, 17, 10, 15, 30) << at(2024, 5, 17, 10, 15, 31) << true;
        QTest::addRow("%s, midnight", name.constData())
            << mode << date << seconds << at(2024, 5, 17, 23, 59, 59, 999) << at(2024, 5, 18, 0, 0, 0) << true;
        QTest::addRow("%s, month turn", name.constData())
            << mode << date << seconds << at(2023, 4, 30, 23, 59, 59) << at(2023, 5, 1, 0, 0, 0) << true;
        QTest::addRow("%s, year turn", name.constData())
            << mode << date << seconds << at(2023, 12, 31, 23, 59, 59) << at(2024, 1, 1, 0, 0, 0) << true;
        // 2024 is a leap year, so the second after 28 February belongs to the 29th and not to 1
        // March.
        QTest::addRow("%s, leap day", name.constData())
            << mode << date << seconds << at(2024, 2, 28, 23, 59, 59) << at(2024, 2, 29, 0, 0, 0) << true;
    }

    // The watch's hands show hours of twelve and minutes.
    QTest::newRow("watch, same minute") << 7 << date << seconds << at(2024, 5, 17, 10, 30, 0)
                                        << at(2024, 5, 17, 10, 30, 59, 999) << false;
    QTest::newRow("watch, next minute") << 7 << date << seconds << at(2024, 5, 17, 10, 30, 59, 999)
                                        << at(2024, 5, 17, 10, 31, 0) << true;
    // 22:30 is 10:30 on a dial of twelve hours, so the hands stand where they stood and no new
    // frame is due.
    QTest::newRow("watch, twelve hours on") << 7 << date << seconds << at(2024, 5, 17, 10, 30, 0)
                                            << at(2024, 5, 17, 22, 30, 0) << false;
    // The hands go from 11:59 to 12:00, an ordinary minute step for this face.
    QTest::newRow("watch, midnight") << 7 << date << seconds << at(2024, 5, 17, 23, 59, 59)
                                     << at(2024, 5, 18, 0, 0, 0) << true;
}

void TestAppearance::changesWhenPictureChanges()
{
    QFETCH(int, mode);
    QFETCH(QString, dateFormat);
    QFETCH(QString, timeFormat);
    QFETCH(QDateTime, first);
    QFETCH(QDateTime, second);
    QFETCH(bool, differ);

    Settings settings = Settings::defaults();
    settings.mode = mode;
    settings.dateFormat = dateFormat;
    settings.timeFormat = timeFormat;
    // A named font with a size in pixels keeps the text's size independent of the display's
    // resolution and of the default font setting.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(24);
    settings.fontText = font;

    const std::unique_ptr<QtVisual> face(facetable::make(mode, nullptr));
    // The comparison is checked for both outcomes: announcing a change that is not there fails a
    // row just as missing one does.
    QCOMPARE(face->appearance(first, settings) != face->appearance(second, settings), differ);
    // The frames agree: a change that the face does not announce would never be shown.
    QCOMPARE(frameAt(first, settings) != frameAt(second, settings), differ);
}

// The checks after compose() do not compose again, so each is measured against the one frame of
// 10:30:00 until invalidate() drops it.
void TestAppearance::composerTellsStaleFrames()
{
    Settings settings = Settings::defaults();
    // The watch shows whole minutes, so 59 seconds on (10:30:59) the frame still holds and 60
    // seconds on (10:31:00) it is stale.
    settings.mode = 7;
    const QDateTime moment = at(2024, 5, 17, 10, 30, 0);
    FrameComposer composer;
    QImage image(320, 180, QImage::Format_RGB32);
    // Nothing has been composed yet, so any frame is due.
    QVERIFY(composer.isStale(moment, settings, image.size()));
    composer.compose(image, moment, settings);
    QVERIFY(!composer.isStale(moment.addSecs(59), settings, image.size()));
    QVERIFY(composer.isStale(moment.addSecs(60), settings, image.size()));
    // The same moment and settings at a width one pixel larger still need a new frame.
    QVERIFY(composer.isStale(moment, settings, QSize(321, 180)));
    Settings other = settings;
    other.colorValue2 = Qt::red;
    QVERIFY(composer.isStale(moment, other, image.size()));
    // Moment, settings and size are those of the composed frame again, so only the call to
    // invalidate() can make it stale.
    composer.invalidate();
    QVERIFY(composer.isStale(moment, settings, image.size()));
}

// The wait is the time left until the next turn that matters, plus 1 ms to land past it. Longest
// caps the wait at the next turn of the second or the minute, for callers that do or do not hear
// of clock changes.
void TestAppearance::nextCheckFollowsWhatTheFaceShows_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("timeFormat");
    QTest::addColumn<bool>("drift");
    QTest::addColumn<QDateTime>("moment");
    QTest::addColumn<FrameComposer::Longest>("longest");
    QTest::addColumn<int>("wait");
    QTest::addColumn<QByteArray>("zone");

    constexpr int kTime = 6;
    constexpr int kDate = 3;
    constexpr auto second = FrameComposer::Longest::Second;
    constexpr auto minute = FrameComposer::Longest::Minute;
    const QString seconds = QStringLiteral("hh:mm:ss");
    const QString minutes = QStringLiteral("hh:mm");
    // A zone with summer time, whatever the machine's: its rules need no zone files.
    const QByteArray cet("CET-1CEST,M3.5.0,M10.5.0/3");
    // In a POSIX zone string the offset is what is added to local time to get UTC, so -0:00:30
    // puts local time 30 seconds ahead of UTC.
    const QByteArray offUtc("HMO-0:00:30");
    // One millisecond into the next second, or the next frame interval where the face shows finer steps.
    QTest::newRow("seconds") << kTime << seconds << false << at(2024, 5, 17, 10, 15, 30, 0) << second << 1001
                             << cet;
    // 30 ms are left of the second, plus the one: 31.
    QTest::newRow("seconds, late in one") << kTime << seconds << false << at(2024, 5, 17, 10, 15, 30, 970)
                                          << second << 31 << cet;
    // The cap is a minute here, but the shown milliseconds bring the next check down to one frame
    // interval.
    QTest::newRow("milliseconds") << kTime << QStringLiteral("hh:mm:ss.zzz") << false
                                  << at(2024, 5, 17, 10, 15, 30, 500) << minute << FrameComposer::kFrameIntervalMs
                                  << cet;
    // The zone's name shown is the same a frame interval on, in summer time and out of it.
    QTest::newRow("the time zone") << kTime << QStringLiteral("hh:mm:ss t") << false
                                   << at(2024, 5, 17, 10, 15, 30, 0) << minute << 1001 << cet;
    QTest::newRow("the time zone, winter") << kTime << QStringLiteral("hh:mm:ss t") << false
                                           << at(2024, 1, 17, 10, 15, 30, 0) << minute << 1001 << cet;
    // Local time jumps from 02:00 to 03:00 half a second later. The wait is still 500 + 1 ms, as
    // the jump must not add an hour to it.
    QTest::newRow("the hour before summer time") << kTime << seconds << false << at(2024, 3, 31, 1, 59, 59, 500)
                                                 << minute << 501 << cet;
    // A caller that does not hear of the clock being set looks at it every second, whatever the face shows.
    QTest::newRow("minutes, unheard") << kTime << minutes << false << at(2024, 5, 17, 10, 15, 30, 500) << second
                                      << 501 << cet;
    QTest::newRow("the date, unheard") << kDate << QString() << false << at(2024, 5, 17, 23, 59, 59, 0) << second
                                       << 1001 << cet;
    // One that does sleeps until the minute or the date turns, or the minute at most.
    QTest::newRow("minutes") << kTime << minutes << false << at(2024, 5, 17, 10, 15, 30, 500) << minute << 29501
                             << cet;
    // Exactly on a turn the wait runs to the following one, 60000 + 1 ms, and not to the turn just
    // reached.
    QTest::newRow("minutes, at a turn") << kTime << minutes << false << at(2024, 5, 17, 10, 15, 0, 0) << minute
                                        << 60001 << cet;
    QTest::newRow("minutes, a second before one") << kTime << minutes << false << at(2024, 5, 17, 10, 15, 59, 0)
                                                  << minute << 1001 << cet;
    // The minute after 01:59 is 03:00 on this day, but only 40 seconds of real time away: 40000 +
    // 1 ms.
    QTest::newRow("minutes, into summer time") << kTime << minutes << false << at(2024, 3, 31, 1, 59, 20, 0)
                                               << minute << 40001 << cet;
    QTest::newRow("the date") << kDate << QString() << false << at(2024, 5, 17, 23, 59, 30, 250) << minute
                              << 29751 << cet;
    // The date stays for another twelve hours, but the cap applies. It ends at the turn of the
    // minute, 49.5 seconds away, and not a full 60 seconds from now.
    QTest::newRow("the date, at noon") << kDate << QString() << false << at(2024, 5, 17, 12, 0, 10, 500)
                                       << minute << 49501 << cet;
    QTest::newRow("the new year") << kDate << QString() << false << at(2024, 12, 31, 23, 59, 0, 900) << minute
                                  << 59101 << cet;
    // The face's place moves with each minute.
    QTest::newRow("the date, moving") << kDate << QString() << true << at(2024, 5, 17, 12, 0, 10, 500) << minute
                                      << 49501 << cet;
    QTest::newRow("minutes, moving") << kTime << minutes << true << at(2024, 5, 17, 10, 15, 30, 500) << minute
                                     << 29501 << cet;
    // The place would move with the minute and the text changes with the second; at 59.5 seconds
    // both turns are 500 ms away.
    QTest::newRow("seconds, moving") << kTime << seconds << true << at(2024, 5, 17, 10, 15, 59, 500) << minute
                                     << 501 << cet;
    // Where the zone's minutes are not UTC's, the place moves at UTC's.
    QTest::newRow("the date, moving, half a minute off UTC")
        << kDate << QString() << true << at(2024, 5, 17, 12, 0, 10, 500) << minute << 19501 << offUtc;
    // With drift off the zone's own minute counts: from 12:00:10.5 that is 49500 + 1 ms. In the
    // row above, the same moment is 11:59:40.5 in UTC, so the place moves after 19500 + 1 ms.
    QTest::newRow("the date, half a minute off UTC")
        << kDate << QString() << false << at(2024, 5, 17, 12, 0, 10, 500) << minute << 49501 << offUtc;
}

void TestAppearance::nextCheckFollowsWhatTheFaceShows()
{
    QFETCH(int, mode);
    QFETCH(QString, timeFormat);
    QFETCH(bool, drift);
    QFETCH(QDateTime, moment);
    QFETCH(FrameComposer::Longest, longest);
    QFETCH(int, wait);
    QFETCH(QByteArray, zone);

    const QByteArray machineZone = qgetenv("TZ");
    // qgetenv() returns an empty array both for an unset variable and for an empty one, so whether
    // TZ was set has to be kept separately.
    const bool hadZone = qEnvironmentVariableIsSet("TZ");
    qputenv("TZ", zone);
    // The C library takes up the new TZ value here, before any local time is worked out for this
    // row.
    tzset();
    // A failing QCOMPARE returns from the function early, and the guard still restores the zone
    // then. It captures by reference, so the two saved values must be declared before it to be
    // alive when it runs.
    const auto restore = qScopeGuard([&] {
        if (hadZone)
            qputenv("TZ", machineZone);
        else
            qunsetenv("TZ");
        tzset();
    });
    Settings settings = Settings::defaults();
    settings.mode = mode;
    // The date rows leave the pattern empty, which keeps the default time format.
    if (!timeFormat.isEmpty())
        settings.timeFormat = timeFormat;
    settings.drift = drift;
    // The table was filled while the machine's zone was in force. Building the value anew from its
    // date and time fields keeps the clock reading and ties it to the zone of this row.
    const QDateTime local(moment.date(), moment.time());
    FrameComposer composer;
    QCOMPARE(composer.msecsToNextCheck(local, settings, longest), wait);
}

VESPERA_TEST_MAIN(TestAppearance)
#include "tst_appearance.moc"

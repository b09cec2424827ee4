#include "support/testmain.h"

#include "clock/drift.h"
#include "clock/framecomposer.h"

#include <QMap>
#include <QPainter>
#include <QTemporaryDir>

// Screen care: where the face layer lies over a day of pinned moments, how
// often that makes a new frame, and what moves in the frame and what stays.

namespace {

// Central European time written out as a rule, so that no zone database is
// needed: summer time starts at 02:00 on the last Sunday of March.
const char kZoneWithSummerTime[] = "CET-1CEST,M3.5.0,M10.5.0/3";

// The day summer time starts: 23 hours long in that zone.
QDateTime startOfShortDay()
{
    return QDateTime(QDate(2024, 3, 31), QTime(0, 0));
}

Settings dateFaceSettings(bool drift)
{
    Settings settings = Settings::defaults();
    settings.mode = 3; // the date: one picture all day
    settings.dateFormat = QStringLiteral("d MMMM yyyy");
    settings.colorBackground = QColor(0, 0, 0);
    settings.colorText = QColor(255, 255, 255);
    settings.fontText = QFont(QStringLiteral("DejaVu Sans"), 40);
    settings.drift = drift;
    return settings;
}

QImage frameAt(const QDateTime& moment, const Settings& settings, const QSize& size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::black);
    FrameComposer composer;
    composer.compose(image, moment, settings);
    return image;
}

// Steps through the moments from start, every tick, for the given time, as the
// clock's timer does; returns how many frames were composed in each minute.
QMap<qint64, int> framesPerMinute(const Settings& settings, const QDateTime& start, int seconds, int tickMs)
{
    QMap<qint64, int> frames;
    QImage image(480, 270, QImage::Format_RGB32);
    FrameComposer composer;
    for (qint64 ms = 0; ms <= qint64(seconds) * 1000; ms += tickMs) {
        const QDateTime moment = start.addMSecs(ms);
        if (composer.isStale(moment, settings, image.size())) {
            composer.compose(image, moment, settings);
            frames[ms / 60000] += 1;
        }
    }
    return frames;
}

int total(const QMap<qint64, int>& frames)
{
    int sum = 0;
    for (const int count : frames)
        sum += count;
    return sum;
}

} // namespace

class TestDrift : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void pathOverADay_data();
    void pathOverADay();
    void pathOfTinyFrames_data();
    void pathOfTinyFrames();
    void extraFramesAtMostOneAMinute();
    void noExtraFramesForASecondsFace();
    void faceMovesBackgroundStays();
};

void TestDrift::initTestCase()
{
    // The pinned day really is the short one here, so that a jump at the change shows.
    QCOMPARE(startOfShortDay().addSecs(24 * 3600).time(), QTime(1, 0));
}

void TestDrift::pathOverADay_data()
{
    QTest::addColumn<QSize>("frame");
    QTest::addColumn<int>("maxStep");

    QTest::newRow("1920x1080") << QSize(1920, 1080) << 1;
    QTest::newRow("3840x2160") << QSize(3840, 2160) << 2;
    QTest::newRow("portrait 1080x1920") << QSize(1080, 1920) << 1;
    QTest::newRow("preview-sized 320x200") << QSize(320, 200) << 1;
}

void TestDrift::pathOverADay()
{
    QFETCH(QSize, frame);
    QFETCH(int, maxStep);

    const QRect whole(QPoint(0, 0), frame);
    const int reachX = int(frame.width() * drift::kReach);
    const int reachY = int(frame.height() * drift::kReach);
    const QSize faceSize(frame.width() - 2 * reachX, frame.height() - 2 * reachY);
    QVERIFY(reachX > 0 && reachY > 0);

    // Every minute of a day and the first of the next, across the change to summer time.
    const QDateTime start = startOfShortDay();
    QRect previous;
    int held = 0;
    int longestHold = 0;
    int left = whole.right(), right = 0, top = whole.bottom(), bottom = 0;
    for (int minute = 0; minute <= drift::kPeriodMinutes; ++minute) {
        const QDateTime moment = start.addSecs(60 * minute);
        const QRect place = drift::faceRect(moment, frame);
        const QString at = moment.toString(Qt::ISODate);
        QVERIFY2(whole.contains(place), qPrintable(at));
        QCOMPARE(place.size(), faceSize);
        // The same place all through the minute.
        QCOMPARE(drift::faceRect(moment.addMSecs(30000), frame), place);
        QCOMPARE(drift::faceRect(moment.addMSecs(59999), frame), place);
        if (minute > 0) {
            // No jump from one minute to the next.
            QVERIFY2(qAbs(place.left() - previous.left()) <= maxStep, qPrintable(at));
            QVERIFY2(qAbs(place.top() - previous.top()) <= maxStep, qPrintable(at));
        }
        held = place == previous ? held + 1 : 1;
        longestHold = qMax(longestHold, held);
        previous = place;
        left = qMin(left, place.left());
        right = qMax(right, place.left());
        top = qMin(top, place.top());
        bottom = qMax(bottom, place.top());
    }
    // Back where it started after a day of minutes, having used its whole reach.
    QCOMPARE(drift::faceRect(start.addSecs(60 * drift::kPeriodMinutes), frame), drift::faceRect(start, frame));
    QCOMPARE(left, 0);
    QCOMPARE(right, 2 * reachX);
    QCOMPARE(top, 0);
    QCOMPARE(bottom, 2 * reachY);
    // Never still for an hour.
    QVERIFY2(longestHold < 60, qPrintable(QString::number(longestHold)));
}

void TestDrift::pathOfTinyFrames_data()
{
    QTest::addColumn<QSize>("frame");
    QTest::newRow("1 x 1") << QSize(1, 1);
    QTest::newRow("zero height") << QSize(8, 0);
    QTest::newRow("zero size") << QSize(0, 0);
    QTest::newRow("negative") << QSize(-5, -5);
}

void TestDrift::pathOfTinyFrames()
{
    QFETCH(QSize, frame);
    // Too small to move: the face keeps the whole frame, which it cannot leave.
    for (const int minute : {0, 97, 360, 1439}) {
        const QRect place = drift::faceRect(startOfShortDay().addSecs(60 * minute), frame);
        QCOMPARE(place.topLeft(), QPoint(0, 0));
        QCOMPARE(place.size(), frame.expandedTo(QSize(0, 0)));
    }
}

void TestDrift::extraFramesAtMostOneAMinute()
{
    // A whole day of ticks a second apart: the date alone makes one frame all day.
    const QDateTime start = startOfShortDay();
    const int day = 23 * 3600 - 1;
    QCOMPARE(total(framesPerMinute(dateFaceSettings(false), start, day, 1000)), 1);

    const QMap<qint64, int> frames = framesPerMinute(dateFaceSettings(true), start, day, 1000);
    for (auto it = frames.cbegin(); it != frames.cend(); ++it)
        QVERIFY2(it.value() == 1, qPrintable(QStringLiteral("minute %1: %2 frames").arg(it.key()).arg(it.value())));
    // Every move of the face was drawn: more than one frame an hour on average.
    QVERIFY2(frames.size() > 23 * 6, qPrintable(QString::number(frames.size())));
}

void TestDrift::noExtraFramesForASecondsFace()
{
    // A face that changes every second already redraws at each minute's turn.
    Settings still = dateFaceSettings(false);
    still.mode = 6;
    still.timeFormat = QStringLiteral("hh:mm:ss");
    Settings moving = still;
    moving.drift = true;
    const QDateTime start = startOfShortDay().addSecs(3600 + 37);
    const int seconds = 10 * 60;
    const int frames = total(framesPerMinute(still, start, seconds, 250));
    QCOMPARE(frames, seconds + 1);
    QCOMPARE(total(framesPerMinute(moving, start, seconds, 250)), frames);
}

void TestDrift::faceMovesBackgroundStays()
{
    const QSize size(960, 540);
    const QDateTime morning = startOfShortDay().addSecs(6 * 3600 + 15);
    const QDateTime evening = startOfShortDay().addSecs(19 * 3600 + 40 * 60);
    const QRect from = drift::faceRect(morning, size);
    const QRect to = drift::faceRect(evening, size);
    const QPoint shift = to.topLeft() - from.topLeft();
    QVERIFY2(qAbs(shift.x()) >= 5 && qAbs(shift.y()) >= 5,
             qPrintable(QStringLiteral("%1,%2").arg(shift.x()).arg(shift.y())));

    // On a plain background the evening's frame is the morning's, moved as a whole.
    const QImage first = frameAt(morning, dateFaceSettings(true), size);
    const QImage second = frameAt(evening, dateFaceSettings(true), size);
    QVERIFY(first != second);
    int lit = 0;
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            const QPoint source = QPoint(x, y) - shift;
            if (!first.rect().contains(source))
                continue;
            if (second.pixel(x, y) != first.pixel(source))
                QFAIL(qPrintable(QStringLiteral("pixel %1,%2 is not its morning pixel moved").arg(x).arg(y)));
            lit += qRed(second.pixel(x, y)) > 128;
        }
    }
    QVERIFY(lit > 500);

    // Over a picture, the picture stays where it is: the bands above and below the text are the same.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QImage picture(97, 61, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x * 2, y * 4, (x * y) % 256));
    const QString file = dir.filePath(QStringLiteral("grain.png"));
    QVERIFY(picture.save(file));
    Settings overPicture = dateFaceSettings(true);
    overPicture.filenameImage = file;
    overPicture.imageMode = 2;
    const QImage pictureMorning = frameAt(morning, overPicture, size);
    const QImage pictureEvening = frameAt(evening, overPicture, size);
    QVERIFY(pictureMorning != pictureEvening);
    for (const int band : {0, size.height() - 60})
        QCOMPARE(pictureEvening.copy(0, band, size.width(), 60), pictureMorning.copy(0, band, size.width(), 60));
}

int main(int argc, char** argv)
{
    qputenv("TZ", kZoneWithSummerTime);
    testsupport::isolateEnvironment();
    QtApplication app(argc, argv);
    TestDrift test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_drift.moc"

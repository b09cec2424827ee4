#include "support/testmain.h"

#include "app/qtapplication.h"
#include "clock/clockreading.h"
#include "clock/framecomposer.h"
#include "clock/qtclock.h"

#include <QGuiApplication>
#include <QScreen>

// On a screen of 144 logical dots an inch, a full-screen clock that draws in its window lays its text and gauges
// out at that resolution, for its first frame and for each turning second's parts alike: the window shows what
// a whole frame composed at 144 DPI does.

namespace {

constexpr int kDpi = 144;
const QDateTime kMoment(QDate(2024, 5, 17), QTime(10, 8, 30));

QtApplication* app()
{
    return QtApplication::instance();
}

// A whole frame of the screen's size at the moment, laid out at kDpi.
QImage wholeFrame(const QSize& size, const QDateTime& moment)
{
    QImage image(size, QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(kDpi / 0.0254));
    image.setDotsPerMeterY(qRound(kDpi / 0.0254));
    FrameComposer composer;
    composer.compose(image, moment, app()->settings());
    return image;
}

} // namespace

class TestResolution : public QObject
{
    Q_OBJECT

private slots:
    void windowShowsFrameAtScreenResolution_data();
    void windowShowsFrameAtScreenResolution();
};

void TestResolution::windowShowsFrameAtScreenResolution_data()
{
    QTest::addColumn<int>("mode");

    QTest::newRow("date and time") << 4;
    QTest::newRow("pie") << 5;
    QTest::newRow("abacus") << 0;
}

void TestResolution::windowShowsFrameAtScreenResolution()
{
    QFETCH(int, mode);
    app()->setMode(mode);
    app()->setFontText(QFont(QStringLiteral("DejaVu Sans"), 20));
    clockreading::pin(kMoment);

    QtClock clock(nullptr);
    app()->showSettingsIn(&clock);
    QCOMPARE(clock.logicalDpiX(), kDpi);
    clock.setGeometry(QGuiApplication::primaryScreen()->geometry());
    clock.showFullScreen();
    QVERIFY(QTest::qWaitForWindowExposed(&clock));
    QVERIFY(clock.drawsInWindow());
    const auto shown = [&] {
        return clock.screen()->grabWindow(clock.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    };

    const QSize size = clock.size();
    QImage expected = wholeFrame(size, kMoment);
    QVERIFY(QTest::qWaitFor([&] { return shown() == expected; }));

    // The next second's parts alone are drawn and sent.
    const int frames = clock.frameCount();
    const QDateTime next = kMoment.addSecs(1);
    clockreading::pin(next);
    QVERIFY(QTest::qWaitFor([&] { return clock.frameCount() > frames; }));
    expected = wholeFrame(size, next);
    QVERIFY(QTest::qWaitFor([&] { return shown() == expected; }));
}

int main(int argc, char** argv)
{
    // The resolution a desktop sets for its fonts, which the toolkit takes for the screen's logical one.
    qputenv("QT_FONT_DPI", QByteArray::number(kDpi));
    testsupport::startXServer();
    QtApplication app(argc, argv);
    TestResolution test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_resolution.moc"

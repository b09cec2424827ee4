// The toolkit's own cost of a ticking clock: a full-screen widget that draws
// the wall clock's second as two digits in a small box at the middle of the
// screen, once a second at its turn, and nothing else. The CPU benchmark runs
// it beside the screen saver, so that what a frame costs the toolkit (paint,
// flush, the X server's round trip, waking up) shows apart from what the
// clock's faces draw.
#include <QApplication>
#include <QBasicTimer>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QTime>
#include <QWidget>

namespace {

class PlainClock : public QWidget
{
public:
    PlainClock()
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        scheduleNextSecond();
    }

protected:
    void timerEvent(QTimerEvent*) override
    {
        update(box());
        scheduleNextSecond();
    }

    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        painter.fillRect(event->rect(), Qt::black);
        painter.setPen(Qt::white);
        QFont font;
        font.setPixelSize(box().height() * 3 / 4);
        painter.setFont(font);
        painter.drawText(box(), Qt::AlignCenter, QTime::currentTime().toString(QStringLiteral("ss")));
    }

private:
    // One millisecond into the next second, as the screen saver wakes.
    void scheduleNextSecond() { m_timer.start(1000 - QTime::currentTime().msec() + 1, Qt::PreciseTimer, this); }

    QRect box() const
    {
        const QSize size(height() / 5, height() / 10);
        return QRect(rect().center() - QPoint(size.width() / 2, size.height() / 2), size);
    }

    QBasicTimer m_timer;
};

} // namespace

int main(int argc, char** argv)
{
    // As the screen saver does: no OpenGL integration that nothing here uses.
    if (!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "none");
    QApplication application(argc, argv);
    PlainClock clock;
    clock.setGeometry(QGuiApplication::primaryScreen()->geometry());
    clock.showFullScreen();
    return application.exec();
}

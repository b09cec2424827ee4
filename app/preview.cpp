#include "app/preview.h"

#include "app/qtapplication.h"

#include <QTimerEvent>

namespace {
constexpr int kHostCheckIntervalMs = 1000;
} // namespace

Preview::Preview(platform::HostWindow host, QWidget* parent)
    : QtClock(parent, Qt::SubWindow | Qt::FramelessWindowHint)
    , m_host(host)
{
    setObjectName(QStringLiteral("Preview"));
    // The host may go before the preview is ever shown, so the check runs from the start.
    m_hostCheck.start(kHostCheckIntervalMs, Qt::CoarseTimer, this);
    if (QtApplication* app = QtApplication::instance())
        app->showSettingsIn(this);
    if (!platform::reparentIntoHost(winId(), m_host)) {
        // Without a host the preview would appear on the desktop as a window
        // of its own; it stays off screen until its first check closes it.
        setAttribute(Qt::WA_DontShowOnScreen);
        return;
    }
    m_embedded = true;
    move(0, 0);
    // The host measures in device pixels, the widget in logical ones.
    resize(sizeInHost(platform::hostClientSize(m_host) / devicePixelRatioF()));
}

Preview::~Preview() = default;

void Preview::timerEvent(QTimerEvent* event)
{
    QtClock::timerEvent(event);
    if (event->timerId() == m_hostCheck.timerId() && !platform::hostWindowExists(m_host))
        close();
}

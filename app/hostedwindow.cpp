#include "app/hostedwindow.h"

#include "app/qtapplication.h"
#include "platform/hostwatch.h"

#include <QCoreApplication>
#include <QScreen>

namespace {

// The host owns keyboard, pointer and cursor: the window takes neither focus
// nor input (pointer events go through it to the host), and sets no cursor
// of its own, so the host's shows.
constexpr Qt::WindowFlags kHostedFlags = Qt::Window | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus
    | Qt::WindowTransparentForInput;

constexpr int kConnectionLost = 1;

} // namespace

HostedWindow::HostedWindow(platform::HostWindow host, QWidget* parent)
    : QtClock(parent, kHostedFlags)
    , m_watch(new platform::HostWatch(host, this))
{
    setObjectName(QStringLiteral("HostedWindow"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    if (QtApplication* app = QtApplication::instance())
        app->showSettingsIn(this);
    if (m_watch->host() != platform::HostWatch::Host::Window || !m_watch->embed(winId())) {
        // Kept off screen: without a host it would show as a desktop window.
        setAttribute(Qt::WA_DontShowOnScreen);
        return;
    }
    m_embedded = true;
    followHost();
    connect(m_watch, &platform::HostWatch::resized, this, &HostedWindow::followHost);
    connect(m_watch, &platform::HostWatch::gone, this, &QWidget::close);
    // The toolkit ends the process with this code when it loses its own
    // connection first; the same loss seen here first ends the same way.
    connect(m_watch, &platform::HostWatch::connectionLost, this, [] { QCoreApplication::exit(kConnectionLost); });
}

HostedWindow::HostedWindow(QScreen* screen, QWidget* parent)
    : QtClock(parent, kHostedFlags | Qt::X11BypassWindowManagerHint | Qt::WindowStaysOnBottomHint)
{
    setObjectName(QStringLiteral("HostedWindow"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    if (QtApplication* app = QtApplication::instance())
        app->showSettingsIn(this);
    m_onDesktop = true;
    setGeometry(screen->geometry());
}

HostedWindow::~HostedWindow() = default;

bool HostedWindow::isOnRoot() const
{
    return m_watch && m_watch->host() == platform::HostWatch::Host::Root;
}

void HostedWindow::showHosted()
{
    show();
    // Mapping a window puts it on top; the desktop clock goes to the bottom.
    if (m_onDesktop)
        lower();
}

void HostedWindow::followHost()
{
    // Inside the host the window's place is always its top-left corner.
    setGeometry(QRect(QPoint(0, 0), sizeInHost(m_watch->size())));
}

#include "app/screenwindows.h"

#include "clock/qtclock.h"
#include "platform/monitorwatch.h"
#include "platform/windowsystem.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>

namespace {
// A change of monitors reaches the program as a burst of events; the windows
// follow once it has passed, well within a second.
constexpr int kSettleMs = 50;
} // namespace

ScreenWindows::ScreenWindows(Recipe recipe, QObject* parent)
    : QObject(parent)
    , m_recipe(std::move(recipe))
    , m_monitors(new platform::MonitorWatch(this))
    , m_layoutTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("ScreenWindows"));
    m_layoutTimer->setSingleShot(true);
    m_layoutTimer->setInterval(kSettleMs);
    connect(m_layoutTimer, &QTimer::timeout, this, &ScreenWindows::layout);
}

ScreenWindows::~ScreenWindows()
{
    for (Entry& entry : m_entries)
        retire(std::move(entry.window));
}

void ScreenWindows::open()
{
    layout();
    connect(qApp, &QGuiApplication::screenAdded, this, &ScreenWindows::scheduleLayout);
    // At once, before the toolkit moves the windows of a monitor that goes
    // onto another one: a window carried over would keep the device pixels of
    // its old monitor.
    connect(qApp, &QGuiApplication::screenRemoved, this, &ScreenWindows::dropScreen);
    connect(qApp, &QGuiApplication::primaryScreenChanged, this, &ScreenWindows::scheduleLayout);
    connect(m_monitors, &platform::MonitorWatch::changed, this, &ScreenWindows::scheduleLayout);
}

void ScreenWindows::watchScreen(QScreen* screen)
{
    if (m_watched.contains(screen))
        return;
    m_watched.insert(screen);
    // A change of scale comes with one of these: the logical size or the
    // dots per inch change with it.
    connect(screen, &QScreen::geometryChanged, this, &ScreenWindows::scheduleLayout);
    connect(screen, &QScreen::logicalDotsPerInchChanged, this, &ScreenWindows::scheduleLayout);
    connect(screen, &QScreen::physicalDotsPerInchChanged, this, &ScreenWindows::scheduleLayout);
}

void ScreenWindows::dropScreen(QScreen* screen)
{
    disconnect(screen, nullptr, this, nullptr);
    m_watched.remove(screen);
    std::vector<std::unique_ptr<QtClock>> gone;
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (it->screen == screen) {
            gone.push_back(std::move(it->window));
            it = m_entries.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& window : gone)
        retire(std::move(window));
    // A window of a monitor left may now lie under the workspace of the one
    // that went; a new window is shown on top.
    if (platform::outputLossHidesWindows()) {
        for (Entry& entry : m_entries)
            replace(entry);
    }
    // The monitors left may have moved up or taken over the primary role.
    scheduleLayout();
}

void ScreenWindows::scheduleLayout()
{
    m_layoutTimer->start();
}

std::vector<ScreenWindows::Entry> ScreenWindows::wantedEntries() const
{
    std::vector<Entry> wanted;
    bool primaryNamed = false;
    for (QScreen* screen : QGuiApplication::screens()) {
        const auto listed = m_monitors->monitorsOf(screen);
        const QVector<platform::MonitorWatch::Monitor> monitors =
            listed ? *listed : QVector<platform::MonitorWatch::Monitor>{{screen->geometry(), false}};
        for (const auto& monitor : monitors) {
            Entry entry;
            entry.screen = screen;
            entry.area = monitor.area;
            entry.pixelRatio = screen->devicePixelRatio();
            entry.primary = monitor.primary;
            primaryNamed = primaryNamed || monitor.primary;
            wanted.push_back(std::move(entry));
        }
    }
    if (primaryNamed)
        return wanted;
    // Without the window system's word, the toolkit's primary screen; of a
    // split one, the monitor at its centre (the first when none is).
    QScreen* primary = QGuiApplication::primaryScreen();
    auto first = std::find_if(wanted.begin(), wanted.end(),
                              [primary](const Entry& entry) { return entry.screen == primary; });
    auto centre = std::find_if(wanted.begin(), wanted.end(), [primary](const Entry& entry) {
        return entry.screen == primary && entry.area.contains(primary->geometry().center());
    });
    if (centre != wanted.end())
        centre->primary = true;
    else if (first != wanted.end())
        first->primary = true;
    return wanted;
}

void ScreenWindows::layout()
{
    m_layoutTimer->stop();
    for (QScreen* screen : QGuiApplication::screens())
        watchScreen(screen);
    std::vector<Entry> wanted = wantedEntries();
    std::vector<Entry> old = std::move(m_entries);
    m_entries.clear();
    // Each wanted monitor takes over a window of the same screen, the one of
    // the same area first, so that a window is made anew only where one is
    // missing or must change its kind or scale.
    for (Entry& entry : wanted) {
        auto same = old.end();
        for (auto it = old.begin(); it != old.end(); ++it) {
            if (!it->window || it->screen != entry.screen)
                continue;
            if (it->area == entry.area) {
                same = it;
                break;
            }
            if (same == old.end())
                same = it;
        }
        if (same == old.end()) {
            entry.window = makeWindow(entry);
            m_recipe.show(entry.window.get());
        } else {
            entry.window = std::move(same->window);
            const bool kindChanged = m_recipe.primaryDiffers && entry.primary != same->primary;
            if (kindChanged || !qFuzzyCompare(entry.pixelRatio, same->pixelRatio)) {
                // A window keeps the scale of its native surface: only a new
                // one is drawn at the monitor's new device pixels.
                replace(entry);
            } else if (entry.area != same->area) {
                entry.window->setGeometry(entry.area);
            }
        }
        m_entries.push_back(std::move(entry));
    }
    for (Entry& entry : old)
        retire(std::move(entry.window));
}

void ScreenWindows::replace(Entry& entry)
{
    // A window the user closed (ManualClose) stays closed in its new form.
    const bool shown = !entry.window || !entry.window->isHidden();
    std::unique_ptr<QtClock> window = makeWindow(entry);
    if (shown)
        m_recipe.show(window.get());
    std::swap(entry.window, window);
    retire(std::move(window));
}

std::unique_ptr<QtClock> ScreenWindows::makeWindow(const Entry& entry) const
{
    std::unique_ptr<QtClock> window = m_recipe.make(entry.screen, entry.primary);
    // The window handle exists from here on, so that the window is created on
    // its monitor's own X screen: on a server with several, a position alone
    // leaves every window on the first.
    window->setAttribute(Qt::WA_NativeWindow);
    window->windowHandle()->setScreen(entry.screen);
    // Without a window manager (a bare X server, a kiosk) nobody honours the
    // full-screen request, so the window takes its monitor's geometry itself.
    window->setGeometry(entry.area);
    return window;
}

void ScreenWindows::retire(std::unique_ptr<QtClock> window)
{
    if (!window)
        return;
    // A window that goes with its monitor is no user's close: the run goes
    // on, even while no monitor is left.
    window->setAttribute(Qt::WA_QuitOnClose, false);
    window.reset();
}

#include "app/screenwindows.h"

#include "clock/qtclock.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <algorithm>

ScreenWindows::ScreenWindows(Recipe recipe, QObject* parent)
    : QObject(parent)
    , m_recipe(std::move(recipe))
{
    setObjectName(QStringLiteral("ScreenWindows"));
}

ScreenWindows::~ScreenWindows()
{
    for (Entry& entry : m_entries)
        retire(std::move(entry.window));
}

void ScreenWindows::open()
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (QScreen* screen : screens)
        addScreen(screen);
    connect(qApp, &QGuiApplication::screenAdded, this, &ScreenWindows::addScreen);
    // Before the toolkit moves the windows of a monitor that goes onto another
    // one: a window carried over keeps the device pixels of its old monitor.
    connect(qApp, &QGuiApplication::screenRemoved, this, &ScreenWindows::removeScreen);
    connect(qApp, &QGuiApplication::primaryScreenChanged, this, &ScreenWindows::followPrimary);
}

QVector<QtClock*> ScreenWindows::windows() const
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    std::vector<const Entry*> ordered;
    for (const Entry& entry : m_entries)
        ordered.push_back(&entry);
    std::stable_sort(ordered.begin(), ordered.end(), [&](const Entry* a, const Entry* b) {
        return screens.indexOf(a->screen) < screens.indexOf(b->screen);
    });
    QVector<QtClock*> windows;
    for (const Entry* entry : ordered)
        windows.append(entry->window.get());
    return windows;
}

void ScreenWindows::addScreen(QScreen* screen)
{
    const bool known = std::any_of(m_entries.begin(), m_entries.end(),
                                   [screen](const Entry& entry) { return entry.screen == screen; });
    if (known)
        return;
    Entry entry;
    entry.screen = screen;
    entry.area = screen->geometry();
    entry.pixelRatio = screen->devicePixelRatio();
    entry.primary = screen == QGuiApplication::primaryScreen();
    entry.window = makeWindow(entry);
    m_recipe.show(entry.window.get());
    m_entries.push_back(std::move(entry));
    // A change of scale comes with one of these: the logical size or the
    // dots per inch change with it.
    connect(screen, &QScreen::geometryChanged, this, [this, screen] { followScreen(screen); });
    connect(screen, &QScreen::logicalDotsPerInchChanged, this, [this, screen] { followScreen(screen); });
    connect(screen, &QScreen::physicalDotsPerInchChanged, this, [this, screen] { followScreen(screen); });
}

void ScreenWindows::removeScreen(QScreen* screen)
{
    disconnect(screen, nullptr, this, nullptr);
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
}

void ScreenWindows::followScreen(QScreen* screen)
{
    for (Entry& entry : m_entries) {
        if (entry.screen != screen)
            continue;
        const QRect area = screen->geometry();
        const qreal pixelRatio = screen->devicePixelRatio();
        if (!qFuzzyCompare(pixelRatio, entry.pixelRatio)) {
            // A window keeps the scale of its native surface: only a new one
            // is drawn at the monitor's new device pixels.
            entry.area = area;
            entry.pixelRatio = pixelRatio;
            replace(entry);
        } else if (area != entry.area) {
            entry.area = area;
            entry.window->setGeometry(area);
        }
    }
}

void ScreenWindows::followPrimary()
{
    if (!m_recipe.primaryDiffers)
        return;
    const QList<QScreen*> screens = QGuiApplication::screens();
    QScreen* primary = QGuiApplication::primaryScreen();
    for (Entry& entry : m_entries) {
        // A monitor on its way out is told of the new primary before it goes.
        if (!screens.contains(entry.screen))
            continue;
        const bool isPrimary = entry.screen == primary;
        if (isPrimary == entry.primary)
            continue;
        entry.primary = isPrimary;
        replace(entry);
    }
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

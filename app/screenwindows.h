#pragma once

#include <QObject>
#include <QRect>
#include <QSet>

#include <functional>
#include <memory>
#include <vector>

class QScreen;
class QTimer;
class QtClock;
namespace platform {
class MonitorWatch;
}

/// The windows of a run that covers the monitors, one per monitor, following the monitors the window system
/// reports: a monitor that comes gets its window, one that goes loses it, and one whose place, size or scale
/// changes gets a window of its new geometry, drawn at its new device pixels. A toolkit screen that the window
/// system splits into several monitors gets one window on each.
class ScreenWindows : public QObject
{
    Q_OBJECT

public:
    /// How the windows of a run are made and shown.
    struct Recipe {
        /// Makes the window of a monitor, told whether that monitor is the primary one.
        std::function<std::unique_ptr<QtClock>(QScreen* screen, bool primary)> make;
        /// Shows a window already placed on its monitor.
        std::function<void(QtClock*)> show;
        /// Whether make() gives the primary monitor another kind of window than the others.
        bool primaryDiffers = false;
    };

    /// Creates an empty set that makes its windows by the recipe; open() fills it.
    explicit ScreenWindows(Recipe recipe, QObject* parent = nullptr);
    /// Destroys every window.
    ~ScreenWindows() override;

    /// Opens one window on each monitor there is and follows the monitors from now on.
    void open();

private:
    struct Entry {
        QScreen* screen = nullptr;
        QRect area;
        qreal pixelRatio = 1.0;
        bool primary = false;
        std::unique_ptr<QtClock> window;
    };

    void watchScreen(QScreen* screen);
    void dropScreen(QScreen* screen);
    void scheduleLayout();
    void layout();
    std::vector<Entry> wantedEntries() const;
    void replace(Entry& entry);
    std::unique_ptr<QtClock> makeWindow(const Entry& entry) const;
    static void retire(std::unique_ptr<QtClock> window);

    Recipe m_recipe;
    platform::MonitorWatch* m_monitors = nullptr;
    QTimer* m_layoutTimer = nullptr;
    std::vector<Entry> m_entries;
    QSet<QScreen*> m_watched;
};

#pragma once

#include <QObject>
#include <QRect>
#include <QVector>

#include <memory>
#include <optional>

class QScreen;

namespace platform {

/// The monitors as the window system itself lists them, where the toolkit's screens may leave some out (X11: an
/// output whose connection and mode change at once, a RandR monitor made with xrandr --setmonitor, a Xinerama head);
/// tells when they may have changed. Its primary monitor may differ from the toolkit's, which X11 reads at start
/// only.
class MonitorWatch : public QObject
{
    Q_OBJECT

public:
    /// A monitor in the toolkit's logical coordinates, and whether the window system names it the primary one.
    struct Monitor {
        QRect area;
        bool primary = false;

        bool operator==(const Monitor& other) const { return area == other.area && primary == other.primary; }
    };

    /// Starts following the window system's monitors on the toolkit's own connection.
    explicit MonitorWatch(QObject* parent = nullptr);
    ~MonitorWatch() override;

    /// Returns the monitors that belong to the screen, in its logical coordinates: those whose centre lies on it,
    /// and, on the first screen of its X screen, those that lie on no screen of the toolkit's. The list is empty
    /// for a screen that another's monitor covers (two outputs joined into one monitor), and missing where the
    /// window system lists no monitors of its own.
    std::optional<QVector<Monitor>> monitorsOf(const QScreen* screen) const;

signals:
    /// The window system's monitors may have changed.
    void changed();

private:
    struct Connection;
    std::unique_ptr<Connection> m_connection;
};

} // namespace platform

#pragma once

#include "platform/hostwindow.h"

#include <QObject>
#include <QSize>

#include <memory>

namespace platform {

/// Follows the window of a screen-saver host over a connection of its own: reports when it changes size or goes
/// away, and when the connection to the window system is lost.
class HostWatch : public QObject
{
    Q_OBJECT

public:
    /// What the host handle names.
    enum class Host { None, Root, Window };

    /// Connects to the window system and starts following the host window, when the handle names one.
    explicit HostWatch(HostWindow host, QObject* parent = nullptr);
    ~HostWatch() override;

    /// Returns what the handle named when the watch started: no usable window, a root window or another window.
    Host host() const { return m_host; }
    /// Returns the host window's last known size; an invalid size when there is no host window.
    QSize size() const { return m_size; }
    /// Makes the native window a child of the host window at its top-left corner; returns false when it failed.
    bool embed(WId child);

signals:
    /// The host window now has this size.
    void resized(const QSize& size);
    /// The host window was destroyed.
    void gone();
    /// The connection to the window system broke.
    void connectionLost();

private:
    void poll();

    struct Connection;
    std::unique_ptr<Connection> m_connection;
    const HostWindow m_window;
    Host m_host = Host::None;
    QSize m_size;
};

} // namespace platform

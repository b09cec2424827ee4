#pragma once

#include "clock/qtclock.h"
#include "platform/hostwindow.h"

class QScreen;
namespace platform {
class HostWatch;
}

/// The clock as an X11 screen-saver host runs it: inside the host's window, covering it and following its size,
/// or on the desktop background over one monitor; it takes no input and ends when the host window goes.
class HostedWindow : public QtClock
{
    Q_OBJECT

public:
    /// Creates the clock inside the host window, covering it; isEmbedded() tells whether the host took it.
    explicit HostedWindow(platform::HostWindow host, QWidget* parent = nullptr);
    /// Creates the clock on the desktop background over the screen's area, beneath every other window.
    explicit HostedWindow(QScreen* screen, QWidget* parent = nullptr);
    ~HostedWindow() override;

    /// Returns whether the clock lives in a host window, or on the desktop background.
    bool isEmbedded() const { return m_embedded; }
    /// Returns whether the host handle named a root window, which stands for the desktop itself.
    bool isOnRoot() const;

    /// Shows the clock: in its host, or on the desktop beneath every other window.
    void showHosted();

private:
    void followHost();

    platform::HostWatch* m_watch = nullptr;
    bool m_embedded = false;
    bool m_onDesktop = false;
};

#pragma once

#include "clock/qtclock.h"
#include "platform/hostwindow.h"

/// The small clock that lives inside a window of the screen-saver host, keeps time as every clock does, and
/// closes when that window is gone.
class Preview : public QtClock
{
    Q_OBJECT

public:
    /// Creates the preview inside the host window, covering its client area; without a usable host it stays off screen.
    Preview(platform::HostWindow host, QWidget* parent = nullptr);
    ~Preview() override;

    /// Returns whether the preview lives in its host window; without one it ends at its first check.
    bool isEmbedded() const { return m_embedded; }

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    const platform::HostWindow m_host;
    QBasicTimer m_hostCheck;
    bool m_embedded = false;
};

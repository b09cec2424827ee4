#pragma once

#include "clock/qtclock.h"

/// A full-screen clock window; any key, click or sustained mouse movement ends the run unless the user chose manual close.
class MainWindow : public QtClock
{
    Q_OBJECT

public:
    /// Creates the window above all others, with the pointer hidden over it and every mouse move reported.
    explicit MainWindow(QWidget* parent = nullptr, Showing showing = Showing::Clock);
    ~MainWindow() override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool mayClose() const;

    int m_mouseMoves = 0;
};

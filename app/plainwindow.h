#pragma once

#include "app/mainwindow.h"

/// A full-screen window without a clock, for a monitor the Screens setting leaves out: plain ColorBackground,
/// ending the run on input exactly as a clock window does.
class PlainWindow : public MainWindow
{
    Q_OBJECT

public:
    /// Creates the window as a MainWindow, without its frame timer.
    explicit PlainWindow(QWidget* parent = nullptr);
    ~PlainWindow() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
};

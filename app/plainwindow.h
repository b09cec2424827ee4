#pragma once

#include "app/mainwindow.h"

/// A full-screen window without a clock, for a monitor the Screens setting leaves out: plain ColorBackground,
/// ending the run on input exactly as a clock window does.
class PlainWindow : public MainWindow
{
    Q_OBJECT

public:
    /// Creates the window as a MainWindow that shows only the plain colour.
    explicit PlainWindow(QWidget* parent = nullptr);
    ~PlainWindow() override;
};

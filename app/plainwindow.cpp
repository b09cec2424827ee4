/*
 * Selects MainWindow's plain-colour mode and inherits its input handling.
 */
#include "app/plainwindow.h"

PlainWindow::PlainWindow(QWidget* parent)
    : MainWindow(parent, Showing::PlainColour)
{
    // Overrides the name MainWindow's constructor just set.
    setObjectName(QStringLiteral("PlainWindow"));
}

PlainWindow::~PlainWindow() = default;

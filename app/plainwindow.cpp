#include "app/plainwindow.h"

#include <QPainter>
#include <QPaintEvent>
#include <QShowEvent>

PlainWindow::PlainWindow(QWidget* parent)
    : MainWindow(parent)
{
    setObjectName(QStringLiteral("PlainWindow"));
}

PlainWindow::~PlainWindow() = default;

void PlainWindow::paintEvent(QPaintEvent* event)
{
    // Not QtClock's handler: there is no frame to compose, only the colour.
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.fillRect(rect(), settings().colorBackground);
}

void PlainWindow::showEvent(QShowEvent* event)
{
    // Not QtClock's handler, which would start the 40 ms frame timer: the
    // colour changes only with the settings, which ask for a repaint themselves.
    QWidget::showEvent(event);
}

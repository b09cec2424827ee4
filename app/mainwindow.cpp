#include "app/mainwindow.h"

#include "app/qtapplication.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <limits>

namespace {
// Mouse-move events a window tolerates; a jolted table or a settling mouse
// sends a few, so only the one after these ends the run.
constexpr int kToleratedMouseMoves = 10;
} // namespace

MainWindow::MainWindow(QWidget* parent, Showing showing)
    : QtClock(parent, Qt::WindowStaysOnTopHint, showing)
{
    setObjectName(QStringLiteral("MainWindow"));
    setCursor(Qt::BlankCursor);
    setMouseTracking(true); // moves without a button held count too
    if (QtApplication* app = QtApplication::instance())
        app->showSettingsIn(this);
}

MainWindow::~MainWindow() = default;

void MainWindow::mousePressEvent(QMouseEvent* event)
{
    QtClock::mousePressEvent(event);
    if (mayClose())
        QCoreApplication::quit();
}

void MainWindow::mouseMoveEvent(QMouseEvent* event)
{
    QtClock::mouseMoveEvent(event);
    // The count only grows; it stops short of overflowing in a long manual-close run.
    if (m_mouseMoves < std::numeric_limits<int>::max())
        ++m_mouseMoves;
    if (m_mouseMoves > kToleratedMouseMoves && mayClose())
        QCoreApplication::quit();
}

void MainWindow::keyPressEvent(QKeyEvent* event)
{
    QtClock::keyPressEvent(event);
    if (mayClose())
        QCoreApplication::quit();
}

bool MainWindow::mayClose() const
{
    return !settings().manualClose;
}

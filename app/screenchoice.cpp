#include "app/screenchoice.h"

#include "app/mainwindow.h"
#include "app/plainwindow.h"
#include "app/qtapplication.h"

#include <QGuiApplication>

namespace screenchoice {

bool showsClock(int screens, const QScreen* screen, const QScreen* primary)
{
    if (screens != Settings::kPrimaryScreen)
        return true;
    return screen == primary;
}

std::shared_ptr<MainWindow> makeWindow(const QScreen* screen)
{
    const QtApplication* app = QtApplication::instance();
    const int screens = app ? app->screens() : Settings::kEveryScreen;
    if (showsClock(screens, screen, QGuiApplication::primaryScreen()))
        return std::make_shared<MainWindow>(nullptr);
    return std::make_shared<PlainWindow>(nullptr);
}

} // namespace screenchoice

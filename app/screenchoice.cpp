/*
 * Picks a clock or a plain window for a monitor from the Screens setting, which is read anew for
 * each window.
 */
#include "app/screenchoice.h"

#include "app/mainwindow.h"
#include "app/plainwindow.h"
#include "app/qtapplication.h"

namespace screenchoice {

namespace {

int screensSetting()
{
    const QtApplication* app = QtApplication::instance();
    return app ? app->screens() : Settings::kEveryScreen;
}

} // namespace

bool showsClock(int screens, bool primary)
{
    // Any value but kPrimaryScreen, even an unknown one, puts the clock on every monitor.
    return screens != Settings::kPrimaryScreen || primary;
}

bool primaryDiffers()
{
    return screensSetting() == Settings::kPrimaryScreen;
}

std::unique_ptr<MainWindow> makeWindow(bool primary)
{
    if (showsClock(screensSetting(), primary))
        return std::make_unique<MainWindow>(nullptr);
    return std::make_unique<PlainWindow>(nullptr);
}

} // namespace screenchoice

#pragma once

#include <memory>

class MainWindow;

/// Which monitors show the clock in a full-screen run, by the Screens setting.
namespace screenchoice {

/// Returns whether a monitor shows the clock: every monitor for kEveryScreen, only the primary one for
/// kPrimaryScreen.
bool showsClock(int screens, bool primary);

/// Returns whether the application's Screens setting gives the primary monitor another window than the others.
bool primaryDiffers();

/// Makes the full-screen window of a monitor under the application's Screens setting, told whether that monitor
/// is the primary one: a clock, or a plain window.
std::unique_ptr<MainWindow> makeWindow(bool primary);

} // namespace screenchoice

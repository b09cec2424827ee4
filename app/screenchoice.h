#pragma once

#include <memory>

class MainWindow;
class QScreen;

/// Which monitors show the clock in a full-screen run, by the Screens setting.
namespace screenchoice {

/// Returns whether the screen shows the clock: every screen for kEveryScreen, only the primary one for
/// kPrimaryScreen.
bool showsClock(int screens, const QScreen* screen, const QScreen* primary);

/// Makes the full-screen window of a screen under the application's Screens setting: a clock, or a plain window.
std::shared_ptr<MainWindow> makeWindow(const QScreen* screen);

} // namespace screenchoice

#pragma once

#include <QByteArray>

// The window system a run talks to: chosen before the application object
// exists, and left in order before that object goes.
namespace platform {

/// What a run needs of the window system.
enum class WindowSystemNeed {
    Any, ///< full screen and settings runs: whatever the session offers
    X11, ///< the preview, whose host is an X11 window
};

/// The facts about the session that choose the toolkit's platform plug-in.
struct Session {
    QByteArray platformOverride; ///< QT_QPA_PLATFORM as the user set it
    QByteArray sessionType;      ///< XDG_SESSION_TYPE
    QByteArray waylandDisplay;   ///< WAYLAND_DISPLAY
    QByteArray x11Display;       ///< DISPLAY
    bool waylandPlugin = false;  ///< whether the toolkit's Wayland platform plug-in is installed
};

/// Returns the platform plug-ins to try, in the form QT_QPA_PLATFORM takes, or an empty array to leave the toolkit's own choice alone: Wayland in a Wayland session (both XDG_SESSION_TYPE=wayland and WAYLAND_DISPLAY) when the plug-in is there and the run can use it, X11 otherwise.
QByteArray platformPluginsFor(const Session& session, WindowSystemNeed need);

/// Returns this process's session as the environment and the installed plug-ins describe it.
Session currentSession();

/// Picks the toolkit's platform plug-in for this run (native Wayland in a Wayland session, X11 otherwise, QT_QPA_PLATFORM first); call before the application object exists.
void chooseWindowSystem(WindowSystemNeed need);

/// Returns whether losing a monitor may hide the full-screen windows left on the others, so that they must be made
/// anew: a Wayland compositor moves the lost output's workspace onto another output and shows it there in place of
/// the workspace that holds that output's window.
bool outputLossHidesWindows();

/// Waits, at most briefly, until the window system has answered everything sent so far; call after the last window is gone and before the application object is destroyed.
void settleWindowSystem();

} // namespace platform

#pragma once

#include "platform/settingsstore.h"

#include <QString>

/// Tells the user that the settings chosen in a settings run were not kept.
namespace savereport {

/// Exit code of a settings run whose save failed.
constexpr int kExitCode = 3;

/// Returns the line that says which file could not be written and why.
QString text(const platform::SaveOutcome& outcome);

/// Says it on standard error and, when asked (the user closed the dialog and
/// waits for the answer on the display), in a message box; returns kExitCode.
int tell(const platform::SaveOutcome& outcome, bool messageBox);

} // namespace savereport

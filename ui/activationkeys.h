#pragma once

class QKeyEvent;

namespace activationkeys {

/// Returns whether the key press activates a focused push button: Space, Enter
/// or Return without other modifiers than the keypad's, and not a repeat.
bool activates(const QKeyEvent& event);

} // namespace activationkeys

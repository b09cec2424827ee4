/*
 * Turns away repeats and modified presses first, then compares the key; KeypadModifier is masked
 * out because the keypad's Enter carries it.
 */
#include "ui/activationkeys.h"

#include <QKeyEvent>

namespace activationkeys {

bool activates(const QKeyEvent& event)
{
    if (event.isAutoRepeat() || (event.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    const int key = event.key();
    return key == Qt::Key_Space || key == Qt::Key_Enter || key == Qt::Key_Return;
}

} // namespace activationkeys

#pragma once

#include <QCoreApplication>
#include <QHash>

/// Returns the one table of its kind that the faces keep from frame to frame, emptied when the application
/// ends: what the tables hold (the toolkit's fonts) must go before the application that made it.
template <typename Key, typename Value>
QHash<Key, Value>& keptUntilExit()
{
    static QHash<Key, Value> kept;
    static bool emptiedAtExit = false;
    if (!emptiedAtExit) {
        qAddPostRoutine([] {
            keptUntilExit<Key, Value>().clear();
            emptiedAtExit = false;
        });
        emptiedAtExit = true;
    }
    return kept;
}

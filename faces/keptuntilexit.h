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

/// Returns the value kept for the key, or the one make() returns, kept from now on; a table holding bound
/// values is emptied first, as the values a running clock asks for come round again soon enough.
template <typename Key, typename Make>
auto keptValue(const Key& key, int bound, Make make) -> decltype(make())
{
    using Value = decltype(make());
    QHash<Key, Value>& kept = keptUntilExit<Key, Value>();
    const auto found = kept.constFind(key);
    if (found != kept.constEnd())
        return *found;
    if (kept.size() >= bound)
        kept.clear();
    const Value value = make();
    kept.insert(key, value);
    return value;
}

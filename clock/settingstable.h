#pragma once

#include "clock/settings.h"

#include <QString>
#include <QVariant>
#include <QVector>

class QSettings;

/// The keys of the settings store: their names, stored forms and defaults, shared by loading and saving.
namespace settingstable {

/// Longest date or time pattern in use; formatting grows faster than the pattern, so a longer one is refused.
constexpr int kMaxPatternLength = 256;
/// Range of FontText's size, in points or pixels, that a stored font is held to.
constexpr int kMinFontSize = 1;
constexpr int kMaxFontSize = 1000;

/// One key: how its value is stored and how a stored value is read back.
struct Key
{
    QString name;
    /// Returns the value of this key in its stored form.
    QVariant (*encode)(const Settings& settings);
    /// Reads a stored value into settings; a value that cannot be read takes the key's value in fallback.
    void (*decode)(const QVariant& stored, const Settings& fallback, Settings& settings);
};

/// Returns the keys in the order they are read and written.
const QVector<Key>& keys();

/// Reads every key present in store into settings; a broken value takes the key's default from defaults.
void load(const QSettings& store, const Settings& defaults, Settings& settings);

/// Writes every key of settings into store, in its stored form.
void save(const Settings& settings, QSettings& store);

/// Returns the settings with every value that loading would refuse replaced by its key's default.
Settings sanitized(const Settings& settings, const Settings& defaults);

} // namespace settingstable

#pragma once

#include <QByteArray>

/// The text of a settings file in the toolkit's INI form, looked at before the toolkit reads it.
namespace settingsfile {

/// Returns text without the lines whose value the toolkit would decode as a
/// serialized object (@Variant(...) or @DateTime(...), however it is quoted or
/// escaped); dropped, when given, receives how many lines went.
QByteArray withoutStoredObjects(const QByteArray& text, int* dropped = nullptr);

} // namespace settingsfile

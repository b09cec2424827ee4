#pragma once

#include <QVariant>

#include <algorithm>

namespace testsupport {

/// Returns whether a value read from a settings file is text, as the program
/// writes them all, rather than an object decoded from a stored stream.
inline bool isPlainValue(const QVariant& value)
{
    switch (value.type()) {
    case QVariant::Invalid:
    case QVariant::String:
    case QVariant::StringList:
    case QVariant::ByteArray:
        return true;
    case QVariant::List: {
        const QVariantList items = value.toList();
        return std::all_of(items.cbegin(), items.cend(), isPlainValue);
    }
    default:
        return false;
    }
}

} // namespace testsupport

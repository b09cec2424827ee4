#pragma once

#include <QString>

#include <cstring>

/// Returns the value's bits, which tell it apart from every other value, for keys that are only compared.
inline quint64 exactBits(double value)
{
    quint64 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

/// Returns a short text that tells the value apart from every other, bit for bit, for keys and
/// appearances that are only compared: printing seventeen significant digits costs far more.
inline QString exactText(double value)
{
    return QString::number(exactBits(value), 36);
}

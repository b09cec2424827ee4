#pragma once

#include <QString>

#include <cstring>

/// Returns a short text that tells the value apart from every other, bit for bit, for keys and
/// appearances that are only compared: printing seventeen significant digits costs far more.
inline QString exactText(double value)
{
    quint64 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return QString::number(bits, 36);
}

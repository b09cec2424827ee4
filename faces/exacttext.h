#pragma once

#include <QString>

#include <cstring>
#include <initializer_list>

/// Returns the value's bits, which tell it apart from every other value, for keys that are only compared.
inline quint64 exactBits(double value)
{
    quint64 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

/// Returns a short text that tells the values apart from all others, bit for bit and in order, for keys and
/// appearances that are only compared: each value's bits as four UTF-16 units, never meant to be read.
/// Printing numbers costs far more, and a clock compares hundreds of these each frame.
inline QString exactText(std::initializer_list<double> values)
{
    constexpr int kUnits = 4;
    QString text(int(values.size()) * kUnits, Qt::Uninitialized);
    QChar* unit = text.data();
    for (const double value : values) {
        const quint64 bits = exactBits(value);
        for (int k = 0; k < kUnits; ++k)
            *unit++ = QChar(ushort(bits >> (16 * k)));
    }
    return text;
}

/// Returns exactText of the one value.
inline QString exactText(double value)
{
    return exactText({value});
}

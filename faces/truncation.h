#pragma once

#include <cmath>
#include <limits>

namespace truncation {

/// Converts to int by truncation towards zero, as a C++ cast does for numbers in range; numbers beyond
/// the range of int stick at its ends and NaN gives 0, where a cast would be undefined.
inline int toInt(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (value <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int(value);
}

} // namespace truncation

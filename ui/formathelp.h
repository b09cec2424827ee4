#pragma once

#include <QString>

/// Tool-tip tables of the date and time pattern expressions.
namespace formathelp {

/// Returns the expressions of date patterns, one "expression<TAB>output" row per line.
QString dateToolTip();

/// Returns the expressions of time patterns, one "expression<TAB>output" row per line.
QString timeToolTip();

} // namespace formathelp

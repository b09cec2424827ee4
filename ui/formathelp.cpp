/*
 * Keeps the pattern help as constant rows and joins them into one text on each call, a tab between
 * the two columns and a line break between rows. QtHint::shownText() depends on that shape: the
 * tab makes it build a table, and it sets the first row in bold as the heading. A line break
 * inside a cell would therefore start a new row, and a tab inside an expression would shift the
 * column boundary.
 */
#include "ui/formathelp.h"

#include <QStringList>

namespace formathelp {

namespace {

struct Row
{
    const char* expression;
    const char* output;
};

constexpr Row kDateRows[] = {
    {"Expression", "Output"},
    {"d", "The day as a number without a leading zero (1 to 31)"},
    {"dd", "The day as a number with a leading zero (01 to 31)"},
    {"ddd", "The abbreviated day name ('Mon' to 'Sun')."},
    {"dddd", "The long day name ('Monday' to 'Sunday')."},
    {"M", "The month as a number without a leading zero (1 to 12)"},
    {"MM", "The month as a number with a leading zero (01 to 12)"},
    {"MMM", "The abbreviated month name ('Jan' to 'Dec')."},
    {"MMMM", "The long month name ('January' to 'December')."},
    {"yy", "The year as a two digit number (00 to 99)"},
    {"yyyy", "The year as a four digit number. If the year is negative, a minus sign is prepended, making five "
             "characters."},
};

// h and hh depend on an AM/PM marker elsewhere in the pattern: at 13:05, "h:mm" gives 13:05 and
// "h:mm AP" gives 1:05 PM.
constexpr Row kTimeRows[] = {
    {"Expression", "Output"},
    {"h", "The hour without a leading zero (0 to 23 or 1 to 12 if AM/PM display)"},
    {"hh", "The hour with a leading zero (00 to 23 or 01 to 12 if AM/PM display)"},
    {"H", "The hour without a leading zero (0 to 23, even with AM/PM display)"},
    {"HH", "The hour with a leading zero (00 to 23, even with AM/PM display)"},
    {"m", "The minute without a leading zero (0 to 59)"},
    {"mm", "The minute with a leading zero (00 to 59)"},
    {"s", "The whole second, without any leading zero (0 to 59)"},
    {"ss", "The whole second, with a leading zero where applicable (00 to 59)"},
    {"z", "The fractional part of the second, to go after a decimal point, without trailing zeroes (0 to 999). "
          "Thus \"s.z\" reports the seconds to full available (millisecond) precision without trailing zeroes."},
    {"zzz", "The fractional part of the second, to millisecond precision, including trailing zeroes where "
            "applicable (000 to 999)."},
    {"AP or A", "Use AM/PM display. A/AP will be replaced by 'AM' or 'PM'."},
    {"ap or a", "Use am/pm display. a/ap will be replaced by 'am' or 'pm'."},
    {"aP or Ap", "Use AM/PM display. aP/Ap will be replaced by 'AM' or 'PM'."},
    {"t", "The timezone (for example \"CEST\")"},
};

// N is deduced from the array itself, so a row can be added without a count to update.
template <std::size_t N>
QString table(const Row (&rows)[N])
{
    QStringList lines;
    // fromLatin1() reads one character per byte, so the cells have to stay plain ASCII.
    for (const Row& row : rows)
        lines << QString::fromLatin1(row.expression) + QLatin1Char('\t') + QString::fromLatin1(row.output);
    // No break follows the last row; one there would add an empty row to the table.
    return lines.join(QLatin1Char('\n'));
}

} // namespace

QString dateToolTip()
{
    return table(kDateRows);
}

QString timeToolTip()
{
    return table(kTimeRows);
}

} // namespace formathelp

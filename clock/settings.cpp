/*
 * Expands the VESPERA_SETTINGS rows into one assignment and one comparison each, so a new row
 * reaches both.
 */
#include "clock/settings.h"

#include "clock/facetable.h"

#include <QLocale>

Settings Settings::defaults()
{
    Settings settings;
#define VESPERA_SETTING_DEFAULT(type, member, key, codec, fallback) settings.member = fallback;
    VESPERA_SETTINGS(VESPERA_SETTING_DEFAULT)
#undef VESPERA_SETTING_DEFAULT
    return settings;
}

bool Settings::operator==(const Settings& other) const
{
#define VESPERA_SETTING_EQUAL(type, member, key, codec, fallback) &&member == other.member
    // Each row starts with &&, so true gives the first one its left operand.
    return true VESPERA_SETTINGS(VESPERA_SETTING_EQUAL);
#undef VESPERA_SETTING_EQUAL
}

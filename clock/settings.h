#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include <type_traits>

// Every setting, declared once: its type, its member (also the getter's name), its key in the store (also the
// setter's name after "set"), how it is stored (the codec of clock/settingstable.cpp) and its default. The
// order is the order in which the keys are read and written. A new setting is one row here plus its control
// in the settings dialog: the value, its comparison, loading, saving, the key table and the application's
// getter and setter all come from this list.
//
//   X(type, member, Key, codec, default)
#define VESPERA_SETTINGS(X)                                                                                        \
    X(bool, manualClose, ManualClose, Bool, false)                                                                 \
    X(QColor, colorBackground, ColorBackground, Color, QColor(Qt::black))                                          \
    X(QColor, colorText, ColorText, Color, QColor(Qt::white))                                                      \
    X(QColor, colorValue1, ColorValue1, Color, QColor(Qt::lightGray))                                              \
    X(QColor, colorValue2, ColorValue2, Color, QColor(Qt::darkBlue))                                               \
    X(QString, dateFormat, DateFormat, Pattern, QLocale().dateFormat(QLocale::LongFormat))                        \
    X(QString, filenameImage, FilenameImage, Text, QString())                                                      \
    X(QFont, fontText, FontText, Font, QFont(QStringLiteral("Times new roman"), 72, QFont::Bold, true))            \
    X(int, imageMode, ImageMode, Int, 0)                                                                           \
    X(int, mode, Mode, Int, facetable::kDefaultMode)                                                                                     \
    X(bool, textShadow, TextShadow, Bool, false)                                                                   \
    X(QString, timeFormat, TimeFormat, Pattern, QLocale().timeFormat(QLocale::LongFormat))                        \
    X(bool, drift, Drift, Bool, false)                                                                             \
    X(int, screens, Screens, Screens, Settings::kEveryScreen)

/// The user's settings as one value: what every clock, face and background is drawn from.
struct Settings
{
#define VESPERA_SETTING_MEMBER(type, member, key, codec, fallback) type member{};
    VESPERA_SETTINGS(VESPERA_SETTING_MEMBER)
#undef VESPERA_SETTING_MEMBER

    /// Screens values: the clock on every monitor, or on the primary one only.
    static constexpr int kEveryScreen = 0;
    static constexpr int kPrimaryScreen = 1;

    /// Returns the settings of a first run: the defaults of every key, the formats from the default locale.
    static Settings defaults();

    bool operator==(const Settings& other) const;
    bool operator!=(const Settings& other) const { return !(*this == other); }
};

/// How a setting's value is passed to a setter: small values by value, the others by reference.
template <typename T>
using SettingParameter = std::conditional_t<std::is_scalar_v<T>, T, const T&>;

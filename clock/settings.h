#pragma once

#include <QColor>
#include <QFont>
#include <QString>

/// The user's settings as one value: what every clock, face and background is drawn from.
struct Settings
{
    bool manualClose = false;
    bool textShadow = false;
    int imageMode = 0;
    int mode = 4;
    QColor colorBackground;
    QColor colorValue1;
    QColor colorValue2;
    QColor colorText;
    QFont fontText;
    QString dateFormat;
    QString filenameImage;
    QString timeFormat;
    // Screen care and monitors.
    bool drift = false;
    int screens = 0;
    /// Screens values: the clock on every monitor, or on the primary one only.
    static constexpr int kEveryScreen = 0;
    static constexpr int kPrimaryScreen = 1;

    /// Returns the settings of a first run: the defaults of every key, the formats from the default locale.
    static Settings defaults();

    bool operator==(const Settings& other) const;
    bool operator!=(const Settings& other) const { return !(*this == other); }
};

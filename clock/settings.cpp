#include "clock/settings.h"

#include <QLocale>

Settings Settings::defaults()
{
    Settings settings;
    settings.colorBackground = QColor(Qt::black);
    settings.colorValue1 = QColor(Qt::lightGray);
    settings.colorValue2 = QColor(Qt::darkBlue);
    settings.colorText = QColor(Qt::white);
    settings.fontText = QFont(QStringLiteral("Times new roman"), 72, QFont::Bold, true);
    settings.dateFormat = QLocale().dateFormat(QLocale::LongFormat);
    settings.timeFormat = QLocale().timeFormat(QLocale::LongFormat);
    return settings;
}

bool Settings::operator==(const Settings& other) const
{
    return manualClose == other.manualClose && imageMode == other.imageMode && mode == other.mode
        && colorBackground == other.colorBackground && colorValue1 == other.colorValue1
        && colorValue2 == other.colorValue2 && colorText == other.colorText && fontText == other.fontText
        && dateFormat == other.dateFormat && filenameImage == other.filenameImage && timeFormat == other.timeFormat
        && textShadow == other.textShadow && drift == other.drift && screens == other.screens;
}

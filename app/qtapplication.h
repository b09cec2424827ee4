#pragma once

#include "clock/settings.h"
#include "platform/settingsstore.h"

#include <QApplication>
#include <QColor>
#include <QFont>
#include <QString>

class QtClock;

/// The application object and the only store of the user's settings.
class QtApplication : public QApplication
{
    Q_OBJECT

public:
    QtApplication(int& argc, char** argv);
    ~QtApplication() override;

    /// Returns the application instance, or null when none is a QtApplication.
    static QtApplication* instance();

    /// Returns all settings as one value.
    const Settings& settings() const { return m_settings; }

    // One getter and one setter a setting, named after its member and key: manualClose() and
    // setManualClose(), colorBackground() and setColorBackground(), and so on for every row of the list.
    // Screens' getter is the setting, not the toolkit's list of screens that QGuiApplication::screens() gives.
#define VESPERA_SETTING_ACCESSORS(type, member, key, codec, fallback)                                               \
    type member() const { return m_settings.member; }                                                             \
    void set##key(SettingParameter<type> value) { change(&Settings::member, value); }
    VESPERA_SETTINGS(VESPERA_SETTING_ACCESSORS)
#undef VESPERA_SETTING_ACCESSORS

    /// Replaces all settings at once and tells of the change, when it is one.
    void setSettings(const Settings& settings);

    /// Reads all settings from the user's store; a broken value takes its key's default.
    void loadSettings();
    /// Writes all settings to the user's store, a broken value as its key's default; returns whether they got there.
    platform::SaveOutcome saveSettings();

    /// Hands the settings to a clock now and at every change, until either is gone.
    void showSettingsIn(QtClock* clock);

signals:
    /// Tells that a setting changed; carries all of them.
    void settingsChanged(const Settings& settings);
    /// Tells how a save ended, whoever asked for it.
    void settingsSaved(const platform::SaveOutcome& outcome);

private:
    /// Stores one setting and tells of the change, when it is one.
    template <typename T>
    void change(T Settings::*member, const T& value)
    {
        if (m_settings.*member == value)
            return;
        m_settings.*member = value;
        emit settingsChanged(m_settings);
    }

    QString m_registryPath;
    Settings m_defaults;
    Settings m_settings;
};

#pragma once

#include "clock/settings.h"
#include "platform/settingsstore.h"

#include <QApplication>
#include <QColor>
#include <QFont>
#include <QString>

class QtClock;
class QtVisual;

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

    bool manualClose() const { return m_settings.manualClose; }
    int imageMode() const { return m_settings.imageMode; }
    int mode() const { return m_settings.mode; }
    QColor colorBackground() const { return m_settings.colorBackground; }
    QColor colorValue1() const { return m_settings.colorValue1; }
    QColor colorValue2() const { return m_settings.colorValue2; }
    QColor colorText() const { return m_settings.colorText; }
    QFont fontText() const { return m_settings.fontText; }
    QString dateFormat() const { return m_settings.dateFormat; }
    QString filenameImage() const { return m_settings.filenameImage; }
    QString timeFormat() const { return m_settings.timeFormat; }
    bool textShadow() const { return m_settings.textShadow; }
    bool drift() const { return m_settings.drift; }
    /// Returns the Screens setting; not the toolkit's list of screens, which QGuiApplication::screens() gives.
    int screens() const { return m_settings.screens; }

    /// Returns the active face; the application keeps ownership.
    QtVisual* visual() { return m_visual; }

    void setManualClose(bool value);
    void setImageMode(int value);
    /// Stores the face number and puts a new face of that kind in place.
    void setMode(int value);
    void setColorBackground(const QColor& value);
    void setColorValue1(const QColor& value);
    void setColorValue2(const QColor& value);
    void setColorText(const QColor& value);
    void setFontText(const QFont& value);
    void setDateFormat(const QString& value);
    void setFilenameImage(const QString& value);
    void setTimeFormat(const QString& value);
    void setTextShadow(bool value);
    void setDrift(bool value);
    void setScreens(int value);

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
    void createVisual();
    template <typename T>
    void change(T Settings::*member, const T& value);

    QString m_registryPath;
    Settings m_defaults;
    Settings m_settings;
    QtVisual* m_visual = nullptr;
};

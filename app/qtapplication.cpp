/*
 * Holds the current settings and carries them between the user's store and the clocks. Loading
 * ends in setSettings(), which stays silent when nothing differs. Saving writes a sanitized copy
 * and leaves m_settings untouched.
 */
#include "app/qtapplication.h"

#include "clock/qtclock.h"
#include "clock/settingstable.h"
#include "platform/settingsstore.h"

#include <QSettings>

// The registry path keeps the application name as it is now, while loads and saves read the name
// afresh, so the name must not change after construction.
QtApplication::QtApplication(int& argc, char** argv)
    : QApplication(argc, argv)
    , m_registryPath(QStringLiteral("HKEY_CURRENT_USER\\Software\\%1").arg(QCoreApplication::applicationName()))
    , m_defaults(Settings::defaults())
    , m_settings(m_defaults)
{
    // The resources live in a static library, which the linker would otherwise drop.
    Q_INIT_RESOURCE(vespera);
    setObjectName(QStringLiteral("QtApplication"));
    loadSettings();
}

QtApplication::~QtApplication() = default;

QtApplication* QtApplication::instance()
{
    return qobject_cast<QtApplication*>(QCoreApplication::instance());
}

void QtApplication::setSettings(const Settings& settings)
{
    if (settings == m_settings)
        return;
    // Stored before the signal, so a slot that calls settings() already sees the new values.
    m_settings = settings;
    emit settingsChanged(m_settings);
}

void QtApplication::loadSettings()
{
    const auto store = platform::openUserSettings(m_registryPath, QCoreApplication::applicationName());
    Settings loaded = m_settings;
    settingstable::load(*store, m_defaults, loaded);
    setSettings(loaded);
}

platform::SaveOutcome QtApplication::saveSettings()
{
    const Settings sound = settingstable::sanitized(m_settings, m_defaults);
    const platform::SaveOutcome outcome = platform::saveUserSettings(
        m_registryPath, QCoreApplication::applicationName(),
        [&sound](QSettings& store) { settingstable::save(sound, store); });
    emit settingsSaved(outcome);
    return outcome;
}

void QtApplication::showSettingsIn(QtClock* clock)
{
    // connect() delivers later changes only, so the clock gets the current values first.
    clock->setSettings(m_settings);
    connect(this, &QtApplication::settingsChanged, clock, &QtClock::setSettings);
}

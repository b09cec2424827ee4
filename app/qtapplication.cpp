#include "app/qtapplication.h"

#include "clock/facetable.h"
#include "clock/qtclock.h"
#include "clock/qtvisual.h"
#include "clock/settingstable.h"
#include "platform/settingsstore.h"

#include <QSettings>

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

QtApplication::~QtApplication()
{
    delete m_visual;
    m_visual = nullptr;
}

QtApplication* QtApplication::instance()
{
    return qobject_cast<QtApplication*>(QCoreApplication::instance());
}

template <typename T>
void QtApplication::change(T Settings::*member, const T& value)
{
    if (m_settings.*member == value)
        return;
    m_settings.*member = value;
    emit settingsChanged(m_settings);
}

void QtApplication::setManualClose(bool value)
{
    change(&Settings::manualClose, value);
}

void QtApplication::setImageMode(int value)
{
    change(&Settings::imageMode, value);
}

void QtApplication::setMode(int value)
{
    // The face is replaced even for the same number, as a fresh face is what was asked for.
    const bool changed = m_settings.mode != value;
    m_settings.mode = value;
    createVisual();
    if (changed)
        emit settingsChanged(m_settings);
}

void QtApplication::setColorBackground(const QColor& value)
{
    change(&Settings::colorBackground, value);
}

void QtApplication::setColorValue1(const QColor& value)
{
    change(&Settings::colorValue1, value);
}

void QtApplication::setColorValue2(const QColor& value)
{
    change(&Settings::colorValue2, value);
}

void QtApplication::setColorText(const QColor& value)
{
    change(&Settings::colorText, value);
}

void QtApplication::setFontText(const QFont& value)
{
    change(&Settings::fontText, value);
}

void QtApplication::setDateFormat(const QString& value)
{
    change(&Settings::dateFormat, value);
}

void QtApplication::setFilenameImage(const QString& value)
{
    change(&Settings::filenameImage, value);
}

void QtApplication::setTimeFormat(const QString& value)
{
    change(&Settings::timeFormat, value);
}

void QtApplication::setTextShadow(bool value)
{
    change(&Settings::textShadow, value);
}

void QtApplication::setDrift(bool value)
{
    change(&Settings::drift, value);
}

void QtApplication::setScreens(int value)
{
    change(&Settings::screens, value);
}

void QtApplication::loadSettings()
{
    const auto store = platform::openUserSettings(m_registryPath, QCoreApplication::applicationName());
    Settings loaded = m_settings;
    settingstable::load(*store, m_defaults, loaded);
    const bool changed = loaded != m_settings;
    m_settings = loaded;
    createVisual();
    // A stored face number outside the table must still leave a face to draw.
    if (!m_visual)
        m_visual = facetable::make(facetable::kDefaultMode, this);
    if (changed)
        emit settingsChanged(m_settings);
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
    clock->setSettings(m_settings);
    connect(this, &QtApplication::settingsChanged, clock, &QtClock::setSettings);
}

void QtApplication::createVisual()
{
    // No such face: the current one stays.
    if (!facetable::find(m_settings.mode))
        return;
    QtVisual* old = m_visual;
    m_visual = facetable::make(m_settings.mode, this);
    delete old;
}

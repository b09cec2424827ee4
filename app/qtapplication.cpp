#include "app/qtapplication.h"

#include "clock/qtvisual.h"
#include "faces/qtvisualabacus.h"
#include "faces/qtvisualbar.h"
#include "faces/qtvisualcircular.h"
#include "faces/qtvisualdate.h"
#include "faces/qtvisualdatetime.h"
#include "faces/qtvisualpie.h"
#include "faces/qtvisualtime.h"
#include "faces/qtvisualwatch.h"
#include "platform/settingsstore.h"

#include <QLocale>
#include <QSettings>
#include <QStringList>

namespace {

// A value holding an unquoted comma comes back from the store as a list;
// joining it again keeps texts such as a hand-edited font usable.
QString textValue(const QSettings& store, const QString& key, const QString& fallback)
{
    const QVariant value = store.value(key, fallback);
    if (value.type() == QVariant::StringList)
        return value.toStringList().join(QLatin1Char(','));
    return value.toString();
}

} // namespace

QtApplication::QtApplication(int& argc, char** argv)
    : QApplication(argc, argv)
    , m_registryPath(QStringLiteral("HKEY_CURRENT_USER\\Software\\%1").arg(QCoreApplication::applicationName()))
    , m_manualClose(false)
    , m_imageMode(0)
    , m_mode(4)
    , m_colorBackground(Qt::black)
    , m_colorValue1(Qt::lightGray)
    , m_colorValue2(Qt::darkBlue)
    , m_colorText(Qt::white)
    , m_fontText(QStringLiteral("Times new roman"), 72, QFont::Bold, true)
    , m_dateFormat(QLocale().dateFormat(QLocale::LongFormat))
    , m_timeFormat(QLocale().timeFormat(QLocale::LongFormat))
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

void QtApplication::setMode(int value)
{
    m_mode = value;
    createVisual();
}

void QtApplication::loadSettings()
{
    const auto store = platform::openUserSettings(m_registryPath, QCoreApplication::applicationName());
    m_manualClose = store->value(QStringLiteral("ManualClose"), m_manualClose).toBool();
    m_colorBackground = QColor(textValue(*store, QStringLiteral("ColorBackground"), m_colorBackground.name()));
    m_colorText = QColor(textValue(*store, QStringLiteral("ColorText"), m_colorText.name()));
    m_colorValue1 = QColor(textValue(*store, QStringLiteral("ColorValue1"), m_colorValue1.name()));
    m_colorValue2 = QColor(textValue(*store, QStringLiteral("ColorValue2"), m_colorValue2.name()));
    m_dateFormat = textValue(*store, QStringLiteral("DateFormat"), m_dateFormat);
    m_filenameImage = textValue(*store, QStringLiteral("FilenameImage"), m_filenameImage);
    m_fontText.fromString(textValue(*store, QStringLiteral("FontText"), m_fontText.toString()));
    m_imageMode = store->value(QStringLiteral("ImageMode"), m_imageMode).toInt();
    m_mode = store->value(QStringLiteral("Mode"), m_mode).toInt();
    createVisual();
    // A stored face number outside the table must still leave a face to draw.
    if (!m_visual)
        m_visual = new QtVisualDateTime(this);
    m_timeFormat = textValue(*store, QStringLiteral("TimeFormat"), m_timeFormat);
}

void QtApplication::saveSettings()
{
    const auto store = platform::openUserSettings(m_registryPath, QCoreApplication::applicationName());
    store->setValue(QStringLiteral("ManualClose"), m_manualClose);
    store->setValue(QStringLiteral("ColorBackground"), m_colorBackground.name());
    store->setValue(QStringLiteral("ColorText"), m_colorText.name());
    store->setValue(QStringLiteral("ColorValue1"), m_colorValue1.name());
    store->setValue(QStringLiteral("ColorValue2"), m_colorValue2.name());
    store->setValue(QStringLiteral("DateFormat"), m_dateFormat);
    store->setValue(QStringLiteral("FilenameImage"), m_filenameImage);
    store->setValue(QStringLiteral("FontText"), m_fontText.toString());
    store->setValue(QStringLiteral("ImageMode"), m_imageMode);
    store->setValue(QStringLiteral("Mode"), m_mode);
    store->setValue(QStringLiteral("TimeFormat"), m_timeFormat);
}

void QtApplication::createVisual()
{
    QtVisual* face = nullptr;
    switch (static_cast<unsigned>(m_mode)) {
    case 0: face = new QtVisualAbacus(this); break;
    case 1: face = new QtVisualBar(this); break;
    case 2: face = new QtVisualCircular(this); break;
    case 3: face = new QtVisualDate(this); break;
    case 4: face = new QtVisualDateTime(this); break;
    case 5: face = new QtVisualPie(this); break;
    case 6: face = new QtVisualTime(this); break;
    case 7: face = new QtVisualWatch(this); break;
    default: return; // no such face: the current one stays
    }
    QtVisual* old = m_visual;
    m_visual = face;
    delete old;
}

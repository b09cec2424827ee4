#include "app/displaycheck.h"

#include "platform/displayprobe.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString kX11 = QStringLiteral("xcb");
const QString kWayland = QStringLiteral("wayland");

// The value of a toolkit option such as -platform NAME, which the toolkit
// also takes with two dashes; empty when it is not given.
QString optionValue(const QStringList& arguments, const QString& option)
{
    for (int i = 1; i + 1 < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == QLatin1Char('-') + option || argument == QLatin1String("--") + option)
            return arguments.at(i + 1);
    }
    return QString();
}

// The Wayland compositor's socket, as the client library finds it.
bool waylandReachable(const QProcessEnvironment& environment)
{
    const QString name = environment.value(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("wayland-0"));
    if (QDir::isAbsolutePath(name))
        return QFileInfo::exists(name);
    const QString runtime = environment.value(QStringLiteral("XDG_RUNTIME_DIR"));
    return !runtime.isEmpty() && QFileInfo::exists(runtime + QLatin1Char('/') + name);
}

} // namespace

QStringList DisplayCheck::requestedPlatforms(const QStringList& arguments, const QProcessEnvironment& environment)
{
    QString request = optionValue(arguments, QStringLiteral("platform"));
    if (request.isEmpty())
        request = environment.value(QStringLiteral("QT_QPA_PLATFORM"));
    if (!request.isEmpty())
        return request.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    // The toolkit's own choice: its default, before which it tries Wayland
    // in a Wayland session other than GNOME's.
    const QString fallback = platform::defaultToolkitPlatform();
    if (fallback != kX11)
        return fallback.isEmpty() ? QStringList() : QStringList{fallback};
    const QString desktops = (environment.value(QStringLiteral("XDG_CURRENT_DESKTOP")) + QLatin1Char(':')
                              + environment.value(QStringLiteral("XDG_SESSION_DESKTOP")))
                                 .toLower();
    if (environment.value(QStringLiteral("XDG_SESSION_TYPE")) == kWayland && !desktops.contains(QLatin1String("gnome")))
        return {kWayland, kX11};
    return {kX11};
}

QString DisplayCheck::x11DisplayName(const QStringList& arguments, const QProcessEnvironment& environment)
{
    const QString option = optionValue(arguments, QStringLiteral("display"));
    return option.isEmpty() ? environment.value(QStringLiteral("DISPLAY")) : option;
}

QString DisplayCheck::unreachableDisplay(const QStringList& arguments, const QProcessEnvironment& environment)
{
    const QStringList platforms = requestedPlatforms(arguments, environment);
    // Nothing known to check: the toolkit reports its own failures.
    if (platforms.isEmpty())
        return QString();
    const QString display = x11DisplayName(arguments, environment);
    bool triedX11 = false;
    for (const QString& request : platforms) {
        // A platform may carry options after a colon, as in windows:darkmode=1.
        const QString platform = request.section(QLatin1Char(':'), 0, 0);
        if (platform == kX11) {
            triedX11 = true;
            if (!display.isEmpty() && platform::canOpenX11Display(display.toLocal8Bit()))
                return QString();
        } else if (platform.startsWith(kWayland)) {
            if (waylandReachable(environment))
                return QString();
        } else {
            // offscreen, minimal, vnc, eglfs...: no display to open, or one
            // that only the toolkit knows how to reach.
            return QString();
        }
    }
    if (triedX11)
        return display.isEmpty() ? QStringLiteral("cannot open display (DISPLAY is not set)")
                                 : QStringLiteral("cannot open display %1").arg(display);
    return QStringLiteral("cannot open display %1")
        .arg(environment.value(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("wayland-0")));
}

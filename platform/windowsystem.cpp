#include "platform/windowsystem.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QLibrary>
#include <QLibraryInfo>
#include <QPluginLoader>
#include <QStringList>

namespace platform {

namespace {

const QString kWaylandKey = QStringLiteral("wayland");

// The directories the toolkit searches for platform plug-ins. The list is
// built here rather than with QCoreApplication::libraryPaths(), which wants
// the application object that does not exist yet.
QStringList platformPluginDirectories()
{
    QStringList directories;
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM_PLUGIN_PATH"))
        directories << qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH");
    const QStringList pluginPaths = qEnvironmentVariable("QT_PLUGIN_PATH").split(QDir::listSeparator(), Qt::SkipEmptyParts);
    for (const QString& path : pluginPaths)
        directories << path + QStringLiteral("/platforms");
    directories << QLibraryInfo::location(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms");
    return directories;
}

// Reads each plug-in's own key list, as the toolkit does, so that a renamed
// or repackaged library still counts.
bool hasWaylandPlugin()
{
    for (const QString& path : platformPluginDirectories()) {
        const QFileInfoList files = QDir(path).entryInfoList(QDir::Files);
        for (const QFileInfo& file : files) {
            if (!QLibrary::isLibrary(file.fileName()))
                continue;
            const QJsonObject metaData = QPluginLoader(file.absoluteFilePath()).metaData();
            const QJsonArray keys = metaData.value(QStringLiteral("MetaData")).toObject().value(QStringLiteral("Keys")).toArray();
            if (keys.contains(kWaylandKey))
                return true;
        }
    }
    return false;
}

} // namespace

QByteArray platformPluginsFor(const Session& session, WindowSystemNeed need)
{
    if (!session.platformOverride.isEmpty())
        return QByteArray();
    const bool waylandSession = session.sessionType == "wayland" && !session.waylandDisplay.isEmpty();
    if (waylandSession && need == WindowSystemNeed::Any && session.waylandPlugin) {
        // The toolkit tries the list in order: with an X server beside the
        // compositor, a Wayland connection that fails still leaves X11.
        return session.x11Display.isEmpty() ? QByteArrayLiteral("wayland") : QByteArrayLiteral("wayland;xcb");
    }
    // Everything else runs on X11. The toolkit itself turns to Wayland
    // whenever XDG_SESSION_TYPE says so, plug-in or not, so X11 is named
    // there; without an X server nothing else could serve anyway.
    if (session.sessionType == "wayland" && !session.x11Display.isEmpty())
        return QByteArrayLiteral("xcb");
    return QByteArray();
}

Session currentSession()
{
    Session session;
    session.platformOverride = qgetenv("QT_QPA_PLATFORM");
    session.sessionType = qgetenv("XDG_SESSION_TYPE");
    session.waylandDisplay = qgetenv("WAYLAND_DISPLAY");
    session.x11Display = qgetenv("DISPLAY");
    // Only a Wayland session needs to know, and the search reads files.
    if (session.platformOverride.isEmpty() && session.sessionType == "wayland")
        session.waylandPlugin = hasWaylandPlugin();
    return session;
}

void chooseWindowSystem(WindowSystemNeed need)
{
    const QByteArray plugins = platformPluginsFor(currentSession(), need);
    if (!plugins.isEmpty())
        qputenv("QT_QPA_PLATFORM", plugins);
    // Nothing here draws with OpenGL, yet the X11 plug-in's GL integration
    // maps Mesa's driver and LLVM (about 50 MB) at start. The user's own
    // choice still wins.
    if (!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "none");
    // The Wayland plug-in's default buffer integration maps EGL, Mesa's driver and LLVM
    // too (about 55 MB); without one, windows share their frames through shared memory,
    // as a raster window does anyway. The plug-in says once that it found no integration.
    if (!qEnvironmentVariableIsSet("QT_WAYLAND_CLIENT_BUFFER_INTEGRATION"))
        qputenv("QT_WAYLAND_CLIENT_BUFFER_INTEGRATION", "none");
}

} // namespace platform

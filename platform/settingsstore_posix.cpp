#include "platform/settingsstore.h"

#include "clock/settingsfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>
#include <QTemporaryFile>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace platform {

namespace {

// A copy of the settings file without its stored objects, kept as long as the
// store that reads it.
struct CleanCopy
{
    explicit CleanCopy(const QByteArray& text)
    {
        if (file.open()) {
            file.write(text);
            file.flush();
        }
    }
    QTemporaryFile file;
};

class CopiedSettings : private CleanCopy, public QSettings
{
public:
    explicit CopiedSettings(const QByteArray& text)
        : CleanCopy(text)
        , QSettings(file.fileName(), QSettings::IniFormat)
    {
    }

    /// Returns whether the copy could be made.
    bool isCopied() const { return file.isOpen(); }
    /// Returns why the copy could not be made.
    QString copyError() const { return file.errorString(); }
};

// The folder of the user's settings by the XDG rules: $XDG_CONFIG_HOME, else
// $HOME/.config. A relative path is ignored, as it would name a folder below
// whatever the current folder happens to be; empty when neither names one,
// rather than the toolkit's choice of /.config.
QString configFolder()
{
    const QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (QDir::isAbsolutePath(configHome))
        return QDir::cleanPath(configHome);
    const QString home = qEnvironmentVariable("HOME");
    if (QDir::isAbsolutePath(home))
        return QDir::cleanPath(home + QStringLiteral("/.config"));
    return QString();
}

QString fileIn(const QString& folder, const QString& applicationName)
{
    return folder + QLatin1Char('/') + applicationName + QStringLiteral(".conf");
}

std::unique_ptr<QSettings> openNative(const QString& folder, const QString& applicationName)
{
    // An organisation name without an application name puts the keys
    // directly into <config dir>/<name>.conf.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, applicationName);
}

// Returns the file's text without its stored objects; dropped receives how many went.
QByteArray cleanText(const QString& path, int* dropped)
{
    *dropped = 0;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return settingsfile::withoutStoredObjects(file.readAll(), dropped);
}

// Makes the folder and the missing ones above it, private to the user as the
// XDG rules ask; returns why it could not, or an empty text.
QString makeFolder(const QString& folder)
{
    const QFileInfo info(folder);
    if (info.isDir())
        return QString();
    if (info.exists() || info.isSymLink())
        return QStringLiteral("%1 is not a folder").arg(folder);
    const QString parent = info.absolutePath();
    if (parent != folder) {
        const QString why = makeFolder(parent);
        if (!why.isEmpty())
            return why;
    }
    if (::mkdir(QFile::encodeName(folder).constData(), 0700) != 0 && errno != EEXIST)
        return QStringLiteral("cannot make the folder %1: %2").arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
    return QString();
}

// Replaces the file with text in one step, so that a failure at any point
// leaves the earlier file whole; returns why it could not, or an empty text.
QString replaceFile(const QString& path, const QByteArray& text)
{
    const QString folderProblem = makeFolder(QFileInfo(path).absolutePath());
    if (!folderProblem.isEmpty())
        return folderProblem;
    // The new file is a new inode: it takes the earlier one's permissions
    // (through a symbolic link, its target's), which a user may have narrowed
    // or, as root, may have made read-only on purpose.
    struct stat earlier;
    const bool existed = ::stat(QFile::encodeName(path).constData(), &earlier) == 0;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    if (file.write(text) != text.size() || !file.flush()) {
        const QString why = file.errorString();
        file.cancelWriting();
        return why;
    }
    if (existed && ::fchmod(file.handle(), earlier.st_mode & 07777) != 0) {
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        file.cancelWriting();
        return why;
    }
    if (!file.commit())
        return file.errorString();
    return QString();
}

} // namespace

std::unique_ptr<QSettings> openUserSettings(const QString&, const QString& applicationName)
{
    const QString folder = configFolder();
    if (folder.isEmpty())
        return std::make_unique<CopiedSettings>(QByteArray());
    // Opening reads the file but decodes no value yet.
    int dropped = 0;
    const QByteArray clean = cleanText(fileIn(folder, applicationName), &dropped);
    if (dropped == 0)
        return openNative(folder, applicationName);
    return std::make_unique<CopiedSettings>(clean);
}

SaveOutcome saveUserSettings(const QString&, const QString& applicationName,
                             const std::function<void(QSettings&)>& write)
{
    SaveOutcome outcome;
    const QString folder = configFolder();
    if (folder.isEmpty()) {
        outcome.file = fileIn(QStringLiteral("$XDG_CONFIG_HOME"), applicationName);
        outcome.reason = QStringLiteral("neither XDG_CONFIG_HOME nor HOME names a folder by its absolute path");
        return outcome;
    }
    outcome.file = fileIn(folder, applicationName);
    // The toolkit writes into a private copy, whose text then replaces the
    // file: the toolkit would say only that it failed, not why, and would
    // drop the file's permissions. The copy starts without the stored
    // objects, which the toolkit would decode whole to write them again.
    int dropped = 0;
    QByteArray text;
    {
        CopiedSettings copy(cleanText(outcome.file, &dropped));
        if (!copy.isCopied()) {
            outcome.reason = QStringLiteral("no temporary copy: ") + copy.copyError();
            return outcome;
        }
        write(copy);
        copy.sync();
        QFile written(copy.fileName());
        if (copy.status() == QSettings::AccessError || !written.open(QIODevice::ReadOnly)) {
            outcome.reason = QStringLiteral("no temporary copy: ") + written.errorString();
            return outcome;
        }
        text = written.readAll();
    }
    outcome.reason = replaceFile(outcome.file, text);
    return outcome;
}

} // namespace platform

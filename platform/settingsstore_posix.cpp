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
    explicit CopiedSettings(const QByteArray& text, bool utf8 = false)
        : CleanCopy(text)
        , QSettings(file.fileName(), QSettings::IniFormat)
    {
        if (utf8)
            setIniCodec("UTF-8");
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

const QByteArray kUtf8Mark = QByteArrayLiteral("\xEF\xBB\xBF");

// A settings file's text as the toolkit is to read it.
struct FileText
{
    QByteArray text;    ///< without stored objects and without a byte-order mark
    int dropped = 0;    ///< how many lines with stored objects went
    bool utf8 = false;  ///< whether the file began with UTF-8's byte-order mark
};

// Returns the file's text without its stored objects. An editor may begin the
// file with UTF-8's byte-order mark: the toolkit then reads the values as
// UTF-8 but takes the mark into the first key when no [section] line comes
// first, and writes UTF-8 again without the mark, which it then reads as
// Latin-1, so every save garbled the user's accented letters once more. The
// mark is taken off here and the file read as UTF-8 explicitly.
FileText cleanText(const QString& path)
{
    FileText result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return result;
    QByteArray text = file.readAll();
    result.utf8 = text.startsWith(kUtf8Mark);
    if (result.utf8)
        text.remove(0, kUtf8Mark.size());
    result.text = settingsfile::withoutStoredObjects(text, &result.dropped);
    return result;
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
    const FileText clean = cleanText(fileIn(folder, applicationName));
    if (clean.dropped == 0 && !clean.utf8)
        return openNative(folder, applicationName);
    return std::make_unique<CopiedSettings>(clean.text, clean.utf8);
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
    const FileText earlier = cleanText(outcome.file);
    QByteArray text;
    {
        // The toolkit writes UTF-8 one UTF-16 unit at a time, which loses a
        // character beyond the first 65,536 such as an emoji: a file marked as
        // UTF-8 is read as UTF-8 and written in the toolkit's own escapes,
        // plain ASCII that reads the same whatever the mark.
        CopiedSettings copy(earlier.utf8 ? QByteArray() : earlier.text);
        if (earlier.utf8) {
            const CopiedSettings marked(earlier.text, true);
            for (const QString& key : marked.allKeys())
                copy.setValue(key, marked.value(key));
        }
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
    // The mark stays, as the user's editor put it there.
    if (earlier.utf8)
        text.prepend(kUtf8Mark);
    outcome.reason = replaceFile(outcome.file, text);
    return outcome;
}

} // namespace platform

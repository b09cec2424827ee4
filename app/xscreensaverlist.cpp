#include "app/xscreensaverlist.h"

#include "platform/fileowner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

// The folders XScreenSaver's daemon finds its programs in by their bare name.
const QStringList kDaemonFolders{QStringLiteral("/usr/libexec/xscreensaver"), QStringLiteral("/usr/bin"),
                                 QStringLiteral("/bin")};
const char* const kRootOption = " --root";

// The place of the programs: resource in the file's lines: its first and last line.
struct Span
{
    int first = -1;
    int last = -1;
};

QByteArray withoutReturn(const QByteArray& line)
{
    return line.endsWith('\r') ? line.left(line.size() - 1) : line;
}

// A line ending in an odd number of backslashes goes on in the next line;
// an even number is escaped backslashes.
bool continues(const QByteArray& line)
{
    const QByteArray text = withoutReturn(line);
    int count = 0;
    for (int i = text.size() - 1; i >= 0 && text.at(i) == '\\'; --i)
        ++count;
    return count % 2 == 1;
}

// The last programs: resource (a later one overrides an earlier one).
Span programsSpan(const QList<QByteArray>& lines)
{
    static const QRegularExpression start(QStringLiteral("^[ \\t]*(?:\\*|xscreensaver[.*])?programs[ \\t]*:"));
    Span found;
    for (int i = 0; i < lines.size(); ++i) {
        int last = i;
        while (continues(lines.at(last)) && last + 1 < lines.size())
            ++last;
        if (start.match(QString::fromLatin1(lines.at(i))).hasMatch())
            found = {i, last};
        i = last;
    }
    return found;
}

// The resource's value: its lines joined without the backslash-newlines.
QByteArray programsValue(const QList<QByteArray>& lines, const Span& span)
{
    QByteArray value;
    for (int i = span.first; i <= span.last; ++i) {
        QByteArray line = withoutReturn(lines.at(i));
        if (i == span.first)
            line = line.mid(line.indexOf(':') + 1);
        if (i < span.last && continues(line))
            line.chop(1);
        value += line;
    }
    return value;
}

// The file name of the program an entry runs: after an optional "-" (turned
// off), visual ("GL:") and quoted name, the command's first word.
QString entryProgram(QByteArray entry)
{
    static const QRegularExpression visual(QStringLiteral("^[A-Za-z][A-Za-z0-9_-]*:"));
    entry = entry.trimmed();
    if (entry.startsWith('-'))
        entry = entry.mid(1).trimmed();
    for (bool stripped = true; stripped;) {
        stripped = false;
        const QRegularExpressionMatch match = visual.match(QString::fromLatin1(entry));
        if (match.hasMatch()) {
            entry = entry.mid(match.capturedLength()).trimmed();
            stripped = true;
        }
        if (entry.startsWith('"') && entry.indexOf('"', 1) > 0) {
            entry = entry.mid(entry.indexOf('"', 1) + 1).trimmed();
            stripped = true;
        }
    }
    QByteArray word;
    if (entry.startsWith('\'') && entry.indexOf('\'', 1) > 0) {
        word = entry.mid(1, entry.indexOf('\'', 1) - 1);
    } else {
        word = entry;
        for (const char blank : {' ', '\t'}) {
            if (word.indexOf(blank) >= 0)
                word = word.left(word.indexOf(blank));
        }
    }
    return QFileInfo(QString::fromLocal8Bit(word)).fileName();
}

// The path as one word for /bin/sh, or an empty string where it holds what a
// resource file or the shell would read as more than a name.
QString shellWord(const QString& path)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_/.,+@%=:-]+$"));
    if (plain.match(path).hasMatch())
        return path;
    for (const QChar c : path) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('\'') || c.unicode() < 0x20 || c.unicode() == 0x7f)
            return QString();
    }
    return QLatin1Char('\'') + path + QLatin1Char('\'');
}

bool writeAtomically(const QString& path, const QByteArray& text)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.commit();
}

XScreenSaverList::Result result(XScreenSaverList::Outcome outcome, const QString& message)
{
    XScreenSaverList::Result r;
    r.outcome = outcome;
    r.message = message;
    return r;
}

} // namespace

bool XScreenSaverList::Result::succeeded() const
{
    return outcome == Outcome::Added || outcome == Outcome::Created || outcome == Outcome::AlreadyListed;
}

XScreenSaverList::Result XScreenSaverList::addProgram(const QString& argv0)
{
    const QString path = QDir::home().filePath(QStringLiteral(".xscreensaver"));
    const QString command = entryCommand(argv0);
    if (command.isEmpty())
        return result(Outcome::Failed, QStringLiteral("the program's path '%1' cannot be written into %2 safely; "
                                                      "install it or add it by hand")
                                           .arg(argv0, path));
    return add(path, command);
}

QString XScreenSaverList::entryCommand(const QString& argv0)
{
    const QString name = QFileInfo(argv0).fileName();
    const QString program = argv0.contains(QLatin1Char('/')) ? QFileInfo(argv0).absoluteFilePath()
                                                             : QStandardPaths::findExecutable(argv0);
    const QString known = QStandardPaths::findExecutable(name, kDaemonFolders);
    const bool foundByName = program.isEmpty()
        || (!known.isEmpty() && QFileInfo(known).canonicalFilePath() == QFileInfo(program).canonicalFilePath());
    const QString word = shellWord(foundByName ? name : program);
    return word.isEmpty() ? QString() : word + QLatin1String(kRootOption);
}

bool XScreenSaverList::lists(const QByteArray& text, const QString& program)
{
    const QList<QByteArray> lines = text.split('\n');
    const Span span = programsSpan(lines);
    if (span.first < 0)
        return false;
    // Entries are separated by the two characters \n.
    QByteArray value = programsValue(lines, span);
    for (int start = 0; start <= value.size();) {
        int end = value.indexOf("\\n", start);
        if (end < 0)
            end = value.size();
        if (entryProgram(value.mid(start, end - start)) == program)
            return true;
        start = end + 2;
    }
    return false;
}

QByteArray XScreenSaverList::withEntry(const QByteArray& text, const QByteArray& command)
{
    QList<QByteArray> lines = text.split('\n');
    const Span span = programsSpan(lines);
    if (span.first < 0) {
        QByteArray added = text;
        if (!added.isEmpty() && !added.endsWith('\n'))
            added += '\n';
        // A last line that goes on would take the new line into its value:
        // an empty line ends it first.
        const QList<QByteArray> existing = added.split('\n');
        if (existing.size() >= 2 && continues(existing.at(existing.size() - 2)))
            added += '\n';
        return added + "programs:\t\t" + command + " \\n\n";
    }
    // The list's last line goes on into the new entry: it ends its own entry
    // with \n where it has not, and continues with a backslash. (A file that
    // ends in the middle of the list has that backslash already.)
    const QByteArray last = lines.at(span.last);
    const QByteArray lineEnd = last.endsWith('\r') ? QByteArray("\r") : QByteArray();
    QByteArray body = withoutReturn(last);
    if (continues(last))
        body.chop(1);
    if (!programsValue(lines, span).trimmed().isEmpty() && !body.trimmed().endsWith("\\n"))
        body += "\\n";
    lines[span.last] = body + "\\" + lineEnd;
    lines.insert(span.last + 1, "\t\t\t\t" + command + " \\n" + lineEnd);
    return lines.join('\n');
}

XScreenSaverList::Result XScreenSaverList::add(const QString& path, const QString& command)
{
    const QFileInfo info(path);
    const bool exists = info.exists();
    if (platform::superuserOnOthersFile(exists ? path : info.absolutePath()))
        return result(Outcome::Refused, QStringLiteral("%1 belongs to another user: run this as that user, not as "
                                                       "the superuser; nothing changed")
                                            .arg(exists ? path : info.absolutePath()));
    QByteArray text;
    if (exists) {
        QFile file(path);
        if (!info.isFile() || !file.open(QIODevice::ReadOnly))
            return result(Outcome::Failed, QStringLiteral("cannot read %1; nothing changed").arg(path));
        text = file.readAll();
    }
    const QString program = entryProgram(command.toLocal8Bit());
    if (lists(text, program))
        return result(Outcome::AlreadyListed,
                      QStringLiteral("%1 already lists %2; nothing changed").arg(path, program));

    const QByteArray changed = withEntry(text, command.toLocal8Bit());
    const QString backup = backupPath(path);
    if (exists) {
        if (!writeAtomically(backup, text))
            return result(Outcome::Failed, QStringLiteral("cannot write the copy %1; nothing changed").arg(backup));
        QFile::setPermissions(backup, QFile(path).permissions());
    }
    if (!writeAtomically(path, changed))
        return result(Outcome::Failed, QStringLiteral("cannot write %1; nothing changed").arg(path));
    QString next = QStringLiteral("choose \"Vespera\" in xscreensaver-settings");
    // XScreenSaver puts its own savers after the user's list: a file that had
    // none now numbers them one higher, and "selected:" names another one.
    static const QRegularExpression selected(QStringLiteral("^[ \\t]*selected[ \\t]*:[ \\t]*[0-9]+"),
                                             QRegularExpression::MultilineOption);
    if (programsSpan(text.split('\n')).first < 0 && selected.match(QString::fromLatin1(text)).hasMatch())
        next += QStringLiteral(", or choose your single saver there again: its number has moved by one");
    if (!exists)
        return result(Outcome::Created,
                      QStringLiteral("created %1 with the programs: entry '%2'; %3").arg(path, command, next));
    return result(Outcome::Added, QStringLiteral("added '%1' to the programs: list in %2 (the previous version "
                                                 "is in %3); %4")
                                      .arg(command, path, backup, next));
}

QString XScreenSaverList::backupPath(const QString& path)
{
    return path + QStringLiteral(".before-vespera");
}

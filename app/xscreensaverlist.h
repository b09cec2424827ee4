#pragma once

#include <QByteArray>
#include <QString>

/// Adds the program to the user's XScreenSaver list: an entry in the
/// programs: resource of ~/.xscreensaver, every other line left as it is.
class XScreenSaverList
{
public:
    enum class Outcome {
        Added,         ///< the entry was appended to the file's programs: list
        Created,       ///< the file was made with a programs: line of the entry
        AlreadyListed, ///< the list runs the program already, enabled or not: nothing changed
        Refused,       ///< the file is another user's and this is the superuser: nothing changed
        Failed         ///< the file could not be read or written, or the command not written safely
    };

    struct Result
    {
        Outcome outcome = Outcome::Failed;
        /// One line for the user: what was done, or why nothing was.
        QString message;

        /// Returns whether the list now runs the program.
        bool succeeded() const;
    };

    /// Adds the program started as argv0 to ~/.xscreensaver (the home folder of $HOME).
    static Result addProgram(const QString& argv0);

    /// Returns the command of the entry for the program started as argv0: its
    /// bare name with --root where the daemon finds it by that name (in
    /// /usr/libexec/xscreensaver, /usr/bin or /bin), else its full path,
    /// quoted for the shell where needed; empty when the path holds
    /// characters that cannot be written safely (a backslash, a quote, a control character).
    static QString entryCommand(const QString& argv0);

    /// Returns whether the text's programs: list has an entry, enabled or not,
    /// that runs a program of that file name.
    static bool lists(const QByteArray& text, const QString& program);

    /// Returns the text with an entry of the command appended to its
    /// programs: list, or with a programs: line added at its end when it has none.
    static QByteArray withEntry(const QByteArray& text, const QByteArray& command);

    /// Adds the command's entry to the file unless its program is listed
    /// already: written to a temporary file renamed over it, its previous
    /// version kept in backupPath().
    static Result add(const QString& path, const QString& command);

    /// Returns the name of the copy of the file's previous version.
    static QString backupPath(const QString& path);
};

#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

/// What the command line asks for: the kind of run and, for a preview or a hosted run, the host window.
class Arguments
{
public:
    enum class Run {
        Settings,
        FullScreen,
        Preview,
        /// The clock inside a window of a Linux screen-saver host, or on the desktop background.
        Hosted,
        Help,
        Version,
        /// Add the program to the user's XScreenSaver list (~/.xscreensaver) and end.
        AddToXScreenSaver,
        /// A command line that cannot be run: `error` says why and `exitCode` is the code to end with.
        Invalid
    };

    /// Reads the run from an argument list whose first element is the program itself, as if XSCREENSAVER_WINDOW were not set.
    static Arguments parse(const QStringList& arguments);

    /// Reads the run as above, with the value of XSCREENSAVER_WINDOW (a null or empty string when it is not set).
    static Arguments parse(const QStringList& arguments, const QString& screensaverWindow);

    /// Returns the text that --help prints for the program of that file name.
    static QString usage(const QString& program);

    /// Returns the X11 window id that the text names in hexadecimal (0x…) or decimal, or 0 when it is not such a number or does not fit in 32 bits.
    static quint32 parseWindowId(const QString& text);

    Run run = Run::Settings;
    /// The host window: for a preview as given on the command line (0 when it is not a 32-bit decimal number); for a hosted run the window to draw in, 0 for the desktop background.
    quint32 hostWindow = 0;
    /// The program as the command line names it (its first element).
    QString program;
    /// For Run::Invalid: the one line to print on standard error, without the program's name.
    QString error;
    /// For Run::Invalid: the exit code, 2 for a wrong option and 1 for a wrong window id.
    int exitCode = 0;
};

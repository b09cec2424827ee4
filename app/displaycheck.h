#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

/// Tells before the application object exists whether the window system it will use can be reached: without one
/// the toolkit aborts the process.
class DisplayCheck
{
public:
    /// Returns the toolkit platforms the application object will try, in order: those named by -platform on the
    /// command line (whose first element is the program), else by QT_QPA_PLATFORM, else the toolkit's default for the
    /// session; empty when that default is not known.
    static QStringList requestedPlatforms(const QStringList& arguments, const QProcessEnvironment& environment);

    /// Returns the display that -display on the command line names, else $DISPLAY; empty when neither is set.
    static QString x11DisplayName(const QStringList& arguments, const QProcessEnvironment& environment);

    /// Returns an empty text when one of the requested platforms can be used, else the line to print
    /// ("cannot open display …", without the program's name).
    static QString unreachableDisplay(const QStringList& arguments, const QProcessEnvironment& environment);
};

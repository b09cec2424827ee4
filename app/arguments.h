#pragma once

#include <QStringList>
#include <QtGlobal>

/// What the command line asks for: the kind of run and, for a preview, the host window.
class Arguments
{
public:
    enum class Run { Settings, FullScreen, Preview };

    /// Reads the run from an argument list whose first element is the program itself.
    static Arguments parse(const QStringList& arguments);
    /// Reads the run from the process's argument vector, for decisions taken before the application object exists.
    static Arguments parse(int argc, char** argv);

    Run run = Run::Settings;
    /// The preview's host window as given on the command line; 0 when it is not a 32-bit decimal number.
    quint32 hostWindow = 0;
};

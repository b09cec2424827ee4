/*
 * Reports a failed save on standard error and, if asked, in a dialog, then returns the exit code.
 */
#include "app/savereport.h"

#include <QMessageBox>

#include <cstdio>

namespace savereport {

QString text(const platform::SaveOutcome& outcome)
{
    // Both values go into one arg() call, so a "%2" inside the file name stays text and is not
    // replaced by the reason.
    return QStringLiteral("the settings could not be saved to %1: %2").arg(outcome.file, outcome.reason);
}

int tell(const platform::SaveOutcome& outcome, bool messageBox)
{
    std::fputs(qPrintable(QStringLiteral("vespera: ") + text(outcome) + QLatin1Char('\n')), stderr);
    // Flushed first, since exec() below waits for the user.
    std::fflush(stderr);
    if (messageBox) {
        QMessageBox box(QMessageBox::Critical, QStringLiteral("Vespera"),
                        QStringLiteral("The settings were not saved."), QMessageBox::Ok);
        box.setInformativeText(QStringLiteral("%1 could not be written: %2.").arg(outcome.file, outcome.reason));
        box.setObjectName(QStringLiteral("SaveFailed"));
        box.exec();
    }
    return kExitCode;
}

} // namespace savereport

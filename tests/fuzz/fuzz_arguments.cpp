// The command line and the names that come with it: the first line is the
// value of XSCREENSAVER_WINDOW (and of DISPLAY), every further line one
// argument after the program's own name.
#include "app/arguments.h"
#include "app/displaycheck.h"

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), int(size));
    QStringList lines = text.split(QLatin1Char('\n'));
    const QString variable = lines.takeFirst();
    const QStringList arguments = QStringList{QStringLiteral("vespera")} + lines;

    for (const Arguments& parsed : {Arguments::parse(arguments), Arguments::parse(arguments, variable)}) {
        // A host window only comes with a preview or a hosted run; a run that
        // cannot be run says why and ends with 1 or 2.
        if (parsed.hostWindow != 0 && parsed.run != Arguments::Run::Preview && parsed.run != Arguments::Run::Hosted)
            __builtin_trap();
        if ((parsed.run == Arguments::Run::Invalid)
            != (!parsed.error.isEmpty() && (parsed.exitCode == 1 || parsed.exitCode == 2)))
            __builtin_trap();
    }

    // A window id that reads as one reads the same in both its written forms.
    const quint32 id = Arguments::parseWindowId(variable);
    if (id != 0
        && (Arguments::parseWindowId(QString::number(id)) != id
            || Arguments::parseWindowId(QStringLiteral("0x") + QString::number(id, 16)) != id))
        __builtin_trap();

    QProcessEnvironment environment;
    environment.insert(QStringLiteral("DISPLAY"), variable);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), variable);
    DisplayCheck::requestedPlatforms(arguments, environment);
    DisplayCheck::x11DisplayName(arguments, environment);
    return 0;
}

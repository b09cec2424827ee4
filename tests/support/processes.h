#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QVector>

namespace testsupport {

/// Returns the live processes (zombies left out) running the executable, limited to descendants of the ancestor unless it is 0.
QVector<qint64> processesOf(const QString& executable, qint64 ancestor = 0);
/// Waits until a live process runs the executable (below the ancestor unless 0) and has finished starting, and returns the first one; 0 when none came.
qint64 waitForProcessOf(const QString& executable, qint64 ancestor, int timeoutMs);
/// Returns whether the process exists and has not ended (a zombie has ended).
bool processAlive(qint64 pid);
/// Returns the process's command line, the program first.
QStringList processArguments(qint64 pid);
/// Returns the value of an environment variable of the process; a null string when it has none.
QString processEnvironmentValue(qint64 pid, const QString& name);
/// Runs a tool to its end in the environment, for at most the time given, and returns whether it exited with code 0;
/// its standard output goes to output when one is given.
bool runTool(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment,
             QByteArray* output = nullptr, int timeoutMs = 10000);

/// Returns the peak resident memory of the process (VmHWM) in KiB, or -1.
qint64 peakMemoryKib(qint64 pid);
/// Returns a memory figure of the process's status in KiB (VmRSS, RssFile...), or -1.
qint64 memoryKib(qint64 pid, const QByteArray& field);

} // namespace testsupport

#include "support/processes.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

namespace testsupport {

namespace {

QByteArray readProc(qint64 pid, const char* entry)
{
    QFile file(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(entry)));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// The state letter and parent from /proc/PID/stat; the command name in
// parentheses may hold spaces, so the fields are read after its end.
bool statOf(qint64 pid, char* state, qint64* parent)
{
    const QByteArray stat = readProc(pid, "stat");
    const int end = stat.lastIndexOf(')');
    if (end < 0)
        return false;
    const QList<QByteArray> fields = stat.mid(end + 2).split(' ');
    if (fields.size() < 2 || fields.at(0).isEmpty())
        return false;
    *state = fields.at(0).at(0);
    *parent = fields.at(1).toLongLong();
    return true;
}

bool descendsFrom(qint64 pid, qint64 ancestor)
{
    char state = 0;
    qint64 parent = 0;
    for (int depth = 0; depth < 64 && pid > 1; ++depth) {
        if (!statOf(pid, &state, &parent))
            return false;
        if (parent == ancestor)
            return true;
        pid = parent;
    }
    return false;
}

// On Linux the program is a launcher that execs the clock program beside it
// in the same process. Returns the file a started program runs once it has
// settled (the clock program, or the executable itself where there is none)
// and, in starting, the executable.
QStringList programFiles(const QString& executable)
{
    const QFileInfo launcher(executable);
    const QFileInfo clockProgram(launcher.dir(), QStringLiteral("vespera-clock"));
    return {(clockProgram.exists() ? clockProgram : launcher).canonicalFilePath(), launcher.canonicalFilePath()};
}

QString exeOf(qint64 pid)
{
    return QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget();
}

} // namespace

bool processAlive(qint64 pid)
{
    char state = 0;
    qint64 parent = 0;
    return statOf(pid, &state, &parent) && state != 'Z' && state != 'X';
}

QVector<qint64> processesOf(const QString& executable, qint64 ancestor)
{
    // A process of either file is the program's.
    const QStringList targets = programFiles(executable);
    QVector<qint64> result;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number)
            continue;
        const QString exe = exeOf(pid);
        if (exe.isEmpty() || !targets.contains(exe) || !processAlive(pid))
            continue;
        if (ancestor == 0 || descendsFrom(pid, ancestor))
            result.append(pid);
    }
    return result;
}

qint64 waitForProcessOf(const QString& executable, qint64 ancestor, int timeoutMs)
{
    // A process found while it is still the launcher, or between its execs,
    // may show no arguments or environment yet: it counts once it has settled.
    const QString settled = programFiles(executable).first();
    QElapsedTimer timer;
    timer.start();
    do {
        for (const qint64 pid : processesOf(executable, ancestor)) {
            if (exeOf(pid) == settled && !processArguments(pid).isEmpty())
                return pid;
        }
        QThread::msleep(20);
    } while (timer.elapsed() < timeoutMs);
    return 0;
}

QStringList processArguments(qint64 pid)
{
    QStringList arguments;
    for (const QByteArray& argument : readProc(pid, "cmdline").split('\0'))
        arguments.append(QString::fromLocal8Bit(argument));
    if (!arguments.isEmpty() && arguments.last().isEmpty())
        arguments.removeLast();
    return arguments;
}

QString processEnvironmentValue(qint64 pid, const QString& name)
{
    const QByteArray prefix = name.toLocal8Bit() + '=';
    for (const QByteArray& entry : readProc(pid, "environ").split('\0')) {
        if (entry.startsWith(prefix))
            return QString::fromLocal8Bit(entry.mid(prefix.size()));
    }
    return QString();
}

qint64 peakMemoryKib(qint64 pid)
{
    return memoryKib(pid, "VmHWM");
}

qint64 memoryKib(qint64 pid, const QByteArray& field)
{
    const QByteArray name = field + ':';
    for (const QByteArray& line : readProc(pid, "status").split('\n')) {
        if (line.startsWith(name))
            return line.mid(name.size()).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

bool runTool(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment,
             QByteArray* output, int timeoutMs)
{
    QProcess tool;
    tool.setProcessEnvironment(environment);
    tool.start(program, arguments);
    if (!tool.waitForFinished(timeoutMs)) {
        tool.kill();
        tool.waitForFinished(1000);
        return false;
    }
    if (output)
        *output = tool.readAllStandardOutput();
    return tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

} // namespace testsupport

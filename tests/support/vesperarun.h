#pragma once

#include "support/otheruser.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVector>

namespace testsupport {

/// One run of the real program in a private home and settings directory on a given X display.
class VesperaRun
{
public:
    /// Prepares a run of the executable on the display; nothing starts yet.
    VesperaRun(const QString& executable, const QString& display);
    ~VesperaRun();

    /// Returns the run's home folder ($HOME).
    QString homePath() const { return m_home.path(); }
    /// Returns the run's settings file ($XDG_CONFIG_HOME/vespera.conf).
    QString settingsPath() const;
    /// Writes the settings file before the start.
    void writeSettings(const QByteArray& contents);
    /// Returns the settings file's contents, or a null array when there is none.
    QByteArray settingsContents() const;

    /// Sets an environment variable for the run (after the run's own: HOME, DISPLAY, QT_QPA_PLATFORM...);
    /// a null value leaves it out, as unsetEnvironment does.
    void setEnvironment(const QString& name, const QString& value);
    /// Leaves an environment variable out of the run, the run's own included.
    void unsetEnvironment(const QString& name);

    /// Runs the program as another user (uid 0: as the test), who is given the run's home at the start.
    void runAs(uid_t uid, gid_t gid);
    /// Runs the program in that folder instead of the test's current one.
    void setWorkingDirectory(const QString& folder) { m_process.setWorkingDirectory(folder); }

    /// Starts the program with the arguments and waits until it runs; an empty display leaves DISPLAY unset.
    bool start(const QStringList& arguments);
    /// Starts the program and waits for it to end by itself; returns whether it did within the time.
    bool runToEnd(const QStringList& arguments, int timeoutMs);
    /// Returns the exit code of the ended program.
    int exitCode() const { return m_process.exitCode(); }
    /// Returns whether the ended program exited normally (not by a signal or crash), whatever its code.
    bool exitedNormally() const;
    /// Returns the process id while it runs.
    qint64 pid() const { return m_process.processId(); }
    /// Returns whether the program still runs.
    bool isRunning() const { return m_process.state() != QProcess::NotRunning; }
    /// Waits for the program to end by itself; returns whether it did within the time.
    bool waitForExit(int timeoutMs);
    /// Returns whether the program ended normally (not by a signal or crash) with exit code 0.
    bool exitedCleanly() const;
    /// Returns whether the program has ended through a signal or a crash rather than by exiting.
    bool endedBySignal() const { return m_process.state() == QProcess::NotRunning && m_process.exitStatus() == QProcess::CrashExit; }
    /// Returns the exit code and status and what the program printed, for failure messages.
    QString report();
    /// Returns what the program printed on its error output so far.
    QString errorOutput();
    /// Returns what the program printed on its standard output so far.
    QString standardOutput();
    /// Sends the signal to the running program.
    void sendSignal(int signal);

private:
    QTemporaryDir m_home;
    QString m_display;
    QString m_executable;
    UserProcess m_process;
    QByteArray m_errorOutput;
    QByteArray m_standardOutput;
    QProcessEnvironment m_overrides;
    QStringList m_unset;
};

} // namespace testsupport

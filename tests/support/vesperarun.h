#pragma once

#include <QProcess>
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

    /// Returns the run's settings file ($XDG_CONFIG_HOME/vespera.conf).
    QString settingsPath() const;
    /// Writes the settings file before the start.
    void writeSettings(const QByteArray& contents);
    /// Returns the settings file's contents, or a null array when there is none.
    QByteArray settingsContents() const;

    /// Sets a variable of the run's environment, over the defaults, or removes it when the value is null; before the start.
    void setEnvironment(const QString& name, const QString& value);

    /// Starts the program with the arguments and waits until it runs.
    bool start(const QStringList& arguments);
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
    /// Sends the signal to the running program.
    void sendSignal(int signal);

private:
    QTemporaryDir m_home;
    QString m_display;
    QString m_executable;
    QProcess m_process;
    QByteArray m_errorOutput;
    QVector<QPair<QString, QString>> m_environment;
};

} // namespace testsupport

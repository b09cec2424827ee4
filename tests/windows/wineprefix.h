#pragma once

#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace testsupport {

/// One value of a registry key as `reg query` lists it.
struct RegistryValue {
    QString type; ///< REG_SZ, REG_DWORD...
    QString data; ///< as listed: text as it is, a DWORD as 0x…

    bool operator==(const RegistryValue& other) const { return type == other.type && data == other.data; }
    bool operator!=(const RegistryValue& other) const { return !(*this == other); }
};

/// A private Wine prefix in a temporary directory, made for a given X display: TrueType faces installed, windows
/// left unmanaged (a bare X server has no window manager to confirm that a window went), the Mono and Gecko
/// installers off. Its wineserver is ended and waited for on destruction.
class WinePrefix
{
public:
    /// Makes the prefix (wineboot) for the display; isReady() tells whether that worked.
    explicit WinePrefix(const QString& display);
    ~WinePrefix();

    /// Returns whether the prefix was made.
    bool isReady() const { return m_ready; }
    /// Returns what went wrong while making it, for failure messages.
    QString error() const { return m_error; }
    /// Returns the prefix's directory.
    QString path() const { return m_directory.path(); }
    /// Returns the environment of a program run in the prefix.
    QProcessEnvironment environment() const;
    /// Returns the Windows name (Z:\…) of a Linux path.
    static QString windowsPath(const QString& path);

    /// Starts a Windows program in the prefix; the process id is the program's own.
    void start(QProcess& process, const QString& program, const QStringList& arguments) const;
    /// Runs a Windows program in the prefix to its end; returns its exit code, or -1 when it did not end in time.
    int run(const QString& program, const QStringList& arguments, int timeoutMs, QByteArray* output = nullptr) const;

    /// Runs `reg` with the arguments (add, delete...); returns whether it succeeded.
    bool reg(const QStringList& arguments) const;
    /// Sets a text value under a key of the registry.
    bool setText(const QString& key, const QString& name, const QString& data) const;
    /// Returns the values directly under a key; empty when the key does not exist.
    QMap<QString, RegistryValue> values(const QString& key) const;

private:
    QTemporaryDir m_directory;
    QString m_display;
    bool m_ready = false;
    QString m_error;
};

} // namespace testsupport

/*
 * Builds a throwaway Wine prefix in a temporary directory, runs Windows programs in it and ends
 * them with it. The constructor does the whole set-up in order: boot, fonts, registry. The first
 * step that fails leaves its reason in m_error and skips the rest. Every wine call goes through
 * start(), which applies environment(); run() adds the wait and the exit code, and the registry
 * methods are run() on Wine's reg tool.
 */
#include "windows/wineprefix.h"

#include "support/testenvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace testsupport {

namespace {

// Making a prefix takes about 15 s on an idle machine.
constexpr int kBootMs = 180000;
constexpr int kRegMs = 60000;

// DejaVu for the faces the program asks for, and Wine's own Tahoma (Debian
// package fonts-wine), which Windows' dialog font "MS Shell Dlg 2" stands
// for: without it that family has no styles, and the toolkit's font dialog
// crashes reading one of them.
const QStringList kFonts{QStringLiteral("/usr/share/fonts/truetype/dejavu/*.ttf"),
                         QStringLiteral("/usr/share/wine/fonts/tahoma*.ttf")};

} // namespace

WinePrefix::WinePrefix(const QString& display)
    : m_directory(QDir::tempPath() + QStringLiteral("/vespera-wine-XXXXXX"))
    , m_display(display)
{
    if (!m_directory.isValid()) {
        m_error = QStringLiteral("no temporary directory");
        return;
    }
    QByteArray output;
    // A result of -1 means a failed start, a crash or a timeout; after a timeout or failed start
    // the output stays empty.
    const int boot = run(QStringLiteral("wineboot"), {QStringLiteral("--init")}, kBootMs, &output);
    if (boot != 0) {
        m_error = QStringLiteral("wineboot ended with %1: %2").arg(boot).arg(QString::fromLocal8Bit(output));
        return;
    }
    // A plain prefix has bitmap faces only.
    const QString fonts = path() + QStringLiteral("/drive_c/windows/Fonts/");
    for (const QString& pattern : kFonts) {
        // Splits the pattern: path() is the directory, and fileName(), such as "*.ttf", serves as
        // its name filter.
        const QFileInfo info(pattern);
        for (const QFileInfo& face : QDir(info.path(), info.fileName()).entryInfoList(QDir::Files))
            QFile::copy(face.filePath(), fonts + face.fileName());
    }
    // Looks in the prefix itself, so a missing package and a failed copy both end here.
    if (!QFile::exists(fonts + QStringLiteral("tahoma.ttf"))) {
        m_error = QStringLiteral("Wine's Tahoma is missing (Debian package fonts-wine)");
        return;
    }
    const QString replacements = QStringLiteral("HKCU\\Software\\Wine\\Fonts\\Replacements");
    m_ready = setText(replacements, QStringLiteral("Times New Roman"), QStringLiteral("DejaVu Serif"))
              && setText(replacements, QStringLiteral("Arial"), QStringLiteral("DejaVu Sans"))
              && setText(QStringLiteral("HKCU\\Software\\Wine\\X11 Driver"), QStringLiteral("Managed"),
                         QStringLiteral("N"));
    if (!m_ready)
        m_error = QStringLiteral("the prefix's registry could not be set");
}

WinePrefix::~WinePrefix()
{
    // Ends every program of the prefix and its server, and waits for it.
    QProcess kill;
    // WINEPREFIX selects the server, so without this environment the call would reach another
    // prefix. The body finishes before m_directory is destroyed.
    kill.setProcessEnvironment(environment());
    kill.start(QStringLiteral("wineserver"), {QStringLiteral("-k")});
    kill.waitForFinished(kRegMs);
    QProcess wait;
    wait.setProcessEnvironment(environment());
    wait.start(QStringLiteral("wineserver"), {QStringLiteral("-w")});
    wait.waitForFinished(kRegMs);
}

QProcessEnvironment WinePrefix::environment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("WINEPREFIX"), path());
    // Keeps Wine's debug messages out of the output, which run() merges with standard error.
    environment.insert(QStringLiteral("WINEDEBUG"), QStringLiteral("-all"));
    // The empty right side disables both libraries, so wineboot does not offer to install Mono and
    // Gecko.
    environment.insert(QStringLiteral("WINEDLLOVERRIDES"), QStringLiteral("mscoree,mshtml="));
    environment.insert(QStringLiteral("DISPLAY"), m_display);
    environment.insert(QStringLiteral("HOME"), homeDirectory());
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    return environment;
}

QString WinePrefix::windowsPath(const QString& path)
{
    // Wine maps Z: to the root by default, so the path must be absolute: "/tmp/a/../b" becomes
    // "Z:/tmp/b".
    return QStringLiteral("Z:") + QDir::toNativeSeparators(QDir::cleanPath(path));
}

void WinePrefix::start(QProcess& process, const QString& program, const QStringList& arguments) const
{
    process.setProcessEnvironment(environment());
    process.start(QStringLiteral("wine"), QStringList{program} + arguments);
}

int WinePrefix::run(const QString& program, const QStringList& arguments, int timeoutMs, QByteArray* output) const
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    start(process, program, arguments);
    if (!process.waitForFinished(scaledMs(timeoutMs))) {
        process.kill();
        // Collects the killed process before its QProcess is destroyed.
        process.waitForFinished();
        return -1;
    }
    if (output)
        *output = process.readAll();
    // Unix exit codes run from 0 to 255, so -1 cannot be a program's own.
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

bool WinePrefix::reg(const QStringList& arguments) const
{
    return run(QStringLiteral("reg"), arguments, kRegMs) == 0;
}

bool WinePrefix::setText(const QString& key, const QString& name, const QString& data) const
{
    // With /f an existing value is replaced without a question, which nobody here would answer.
    return reg({QStringLiteral("add"), key, QStringLiteral("/v"), name, QStringLiteral("/t"), QStringLiteral("REG_SZ"),
                QStringLiteral("/d"), data, QStringLiteral("/f")});
}

// A failed query and a key without values both give an empty map.
QMap<QString, RegistryValue> WinePrefix::values(const QString& key) const
{
    QMap<QString, RegistryValue> values;
    QByteArray output;
    if (run(QStringLiteral("reg"), {QStringLiteral("query"), key}, kRegMs, &output) != 0)
        return values;
    // "    Name    REG_SZ    data"; an empty text has nothing after its type.
    const QRegularExpression line(QStringLiteral("^    (.+?)    (REG_[A-Z_]+)(?:    (.*))?$"));
    for (const QString& text : QString::fromLocal8Bit(output).split(QRegularExpression(QStringLiteral("\r?\n")))) {
        // "    Managed    REG_SZ    N" gives Managed with REG_SZ and N; key headings and blank
        // lines lack the indent and are passed over.
        const QRegularExpressionMatch match = line.match(text);
        if (match.hasMatch())
            values.insert(match.captured(1), RegistryValue{match.captured(2), match.captured(3)});
    }
    return values;
}

} // namespace testsupport

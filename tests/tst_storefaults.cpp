// The real program's settings run against a store that refuses the save: it
// says which file and why on its error output and in a message box, ends with
// its own exit code, and leaves the earlier file, and everything else, as it
// was. Where the store takes the save, a rewritten file keeps its permissions
// and the file lies where the XDG rules put it.
#include "support/otheruser.h"
#include "support/testmain.h"
#include "support/vesperarun.h"
#include "support/xdisplay.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>

#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using testsupport::VesperaRun;
using testsupport::XDisplay;

namespace {

const QString kExecutable = QStringLiteral(VESPERA_EXECUTABLE);
// Start-up may take seconds on a loaded machine.
constexpr int kWindowTimeoutMs = 20000;
constexpr int kExitTimeoutMs = 10000;
constexpr int kSaveFailedExitCode = 3;
const QByteArray kEarlier = "[General]\nMode=3\nColorText=#ff0000\n";

enum class Fault {
    ReadOnlyFolder,   // the config folder 0555
    ReadOnlyFile,     // vespera.conf 0444
    FullFileSystem,   // no room left where the file lies
    FileIsFolder,     // vespera.conf a folder
    ConfigHomeIsFile, // XDG_CONFIG_HOME names a file
    NoHome,           // neither HOME nor XDG_CONFIG_HOME
};

// Every file and folder below a folder, with the contents and permissions of each.
QMap<QString, QString> listing(const QString& folder)
{
    QMap<QString, QString> entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        QString description = QString::number(int(info.permissions()), 16);
        QFile file(path);
        if (info.isFile() && file.open(QIODevice::ReadOnly))
            description += QLatin1Char(' ') + QString::fromUtf8(file.readAll());
        entries.insert(path, description);
    }
    return entries;
}

// A small file system of its own, filled to the last byte; unmounted when it goes.
class FullFileSystem
{
public:
    explicit FullFileSystem(const QString& folder)
        : m_folder(folder)
    {
        QDir().mkpath(folder);
        m_mounted = QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"),
                                                                QStringLiteral("-o"), QStringLiteral("size=64k"),
                                                                QStringLiteral("tmpfs"), folder})
                    == 0;
    }
    ~FullFileSystem()
    {
        if (m_mounted)
            QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), m_folder});
    }
    bool isMounted() const { return m_mounted; }

    // Fills what is left after the settings file.
    bool fill(const QByteArray& settings)
    {
        QFile file(m_folder + QStringLiteral("/vespera.conf"));
        if (!file.open(QIODevice::WriteOnly) || file.write(settings) != settings.size() || !file.flush())
            return false;
        QFile filler(m_folder + QStringLiteral("/filler"));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return false;
        const QByteArray block(512, 'x');
        while (filler.write(block) == block.size()) {
        }
        return true;
    }

private:
    QString m_folder;
    bool m_mounted = false;
};

} // namespace

Q_DECLARE_METATYPE(Fault)

class TestStoreFaults : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void failedSaveIsTold_data();
    void failedSaveIsTold();
    void rewrittenFileKeepsPermissions_data();
    void rewrittenFileKeepsPermissions();
    void relativeConfigHomeIsIgnored();

private:
    quint32 startAndCloseDialog(VesperaRun& run);

    std::unique_ptr<XDisplay> m_x;
    testsupport::UnprivilegedUser m_user;
    std::unique_ptr<QTemporaryDir> m_programs;
    QString m_program = kExecutable;
};

void TestStoreFaults::initTestCase()
{
    m_x = std::make_unique<XDisplay>(qEnvironmentVariable("DISPLAY"));
    QVERIFY2(m_x->isOpen(), "no connection to the private X server");
    // Root writes where the permissions say no: the faults run as a user
    // who may not, and who must reach the program (a copy, where the build
    // tree is closed to others; the launcher finds the clock program beside it).
    m_user = testsupport::unprivilegedUser();
    const QString builtIn = QFileInfo(kExecutable).absolutePath();
    if (m_user.failure.isEmpty() && m_user.uid != ::geteuid() && !testsupport::everyoneCanEnter(builtIn)) {
        const QString base = testsupport::reachableTemporaryBase();
        QVERIFY2(!base.isEmpty(), "no temporary folder that other users can enter");
        m_programs = std::make_unique<QTemporaryDir>(base + QStringLiteral("/vespera-programs-XXXXXX"));
        QVERIFY(m_programs->isValid());
        QFile::setPermissions(m_programs->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                      | QFile::ReadOther | QFile::ExeOther);
        for (const QString& name : {QStringLiteral("vespera"), QStringLiteral("vespera-clock")})
            QVERIFY(QFile::copy(builtIn + QLatin1Char('/') + name, m_programs->filePath(name)));
        m_program = m_programs->filePath(QStringLiteral("vespera"));
    }
}

void TestStoreFaults::cleanupTestCase()
{
    m_x.reset();
}

// Starts a settings run, waits for its dialog and closes it with Escape; returns the dialog's window, or 0.
quint32 TestStoreFaults::startAndCloseDialog(VesperaRun& run)
{
    if (!run.start({}))
        return 0;
    const QVector<quint32> windows = m_x->waitForProgramWindows(run.pid(), 1, kWindowTimeoutMs);
    if (windows.size() != 1 || !m_x->ping(windows.first(), kWindowTimeoutMs))
        return 0;
    if (!m_x->xdotool({"windowfocus", "--sync", QString::number(windows.first())}) || !m_x->xdotool({"key", "Escape"}))
        return 0;
    return windows.first();
}

void TestStoreFaults::failedSaveIsTold_data()
{
    QTest::addColumn<Fault>("fault");
    // What the error output says after the file's name.
    QTest::addColumn<QString>("reason");

    QTest::newRow("config folder read-only") << Fault::ReadOnlyFolder << "Permission denied";
    QTest::newRow("settings file read-only") << Fault::ReadOnlyFile << "is not writable";
    QTest::newRow("file system full") << Fault::FullFileSystem << "No space left on device";
    QTest::newRow("settings file a folder") << Fault::FileIsFolder << "refers to a directory";
    QTest::newRow("XDG_CONFIG_HOME names a file") << Fault::ConfigHomeIsFile << "is not a folder";
    QTest::newRow("neither HOME nor XDG_CONFIG_HOME") << Fault::NoHome << "neither XDG_CONFIG_HOME nor HOME";
}

void TestStoreFaults::failedSaveIsTold()
{
    QFETCH(Fault, fault);
    QFETCH(QString, reason);
    if (!m_user.failure.isEmpty())
        QSKIP(qPrintable(m_user.failure));

    VesperaRun run(m_program, m_x->name());
    run.runAs(m_user.uid, m_user.gid);
    run.writeSettings(kEarlier);
    const QString home = run.homePath();
    const QString config = QFileInfo(run.settingsPath()).absolutePath();
    QString file = run.settingsPath();
    std::unique_ptr<FullFileSystem> full;
    switch (fault) {
    case Fault::ReadOnlyFolder:
        QVERIFY(::chmod(QFile::encodeName(config).constData(), 0555) == 0);
        break;
    case Fault::ReadOnlyFile:
        QVERIFY(::chmod(QFile::encodeName(file).constData(), 0444) == 0);
        break;
    case Fault::FullFileSystem:
        if (::geteuid() != 0)
            QSKIP("a full file system of its own needs root to mount it");
        full = std::make_unique<FullFileSystem>(home + QStringLiteral("/full"));
        if (!full->isMounted())
            QSKIP("no file system could be mounted here (no right to mount)");
        QVERIFY(full->fill(kEarlier));
        file = home + QStringLiteral("/full/vespera.conf");
        run.setEnvironment(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/full"));
        break;
    case Fault::FileIsFolder:
        QVERIFY(QFile::remove(file) && QDir().mkpath(file));
        break;
    case Fault::ConfigHomeIsFile:
        QVERIFY(QFile::copy(file, home + QStringLiteral("/plain")));
        run.setEnvironment(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/plain"));
        file = home + QStringLiteral("/plain/vespera.conf");
        break;
    case Fault::NoHome:
        // Not under / nor below the current folder.
        QVERIFY(QDir().mkpath(home + QStringLiteral("/current")));
        run.setWorkingDirectory(home + QStringLiteral("/current"));
        run.unsetEnvironment(QStringLiteral("HOME"));
        run.unsetEnvironment(QStringLiteral("XDG_CONFIG_HOME"));
        file = QStringLiteral("$XDG_CONFIG_HOME/vespera.conf");
        break;
    }
    const bool rootStoreBefore = QFileInfo::exists(QStringLiteral("/.config/vespera.conf"));
    const QMap<QString, QString> before = listing(home);

    const quint32 dialog = startAndCloseDialog(run);
    QVERIFY2(dialog != 0, qPrintable(run.report()));
    // The message box replaces the dialog, and the run waits for it.
    quint32 box = 0;
    const bool boxOrEnd = QTest::qWaitFor(
        [&] {
            const QVector<quint32> windows = m_x->programWindows(run.pid());
            box = windows.size() == 1 && windows.first() != dialog ? windows.first() : 0;
            return box != 0 || !run.isRunning();
        },
        kWindowTimeoutMs);
    QVERIFY2(boxOrEnd && box != 0, qPrintable(QStringLiteral("no message box; ") + run.report()));
    QVERIFY(m_x->ping(box, kWindowTimeoutMs));
    QVERIFY(run.isRunning());
    QVERIFY(m_x->xdotool({"windowfocus", "--sync", QString::number(box)}));
    QVERIFY(m_x->xdotool({"key", "Return"}));
    QVERIFY2(run.waitForExit(kExitTimeoutMs), qPrintable(run.report()));

    QVERIFY2(run.exitedNormally() && run.exitCode() == kSaveFailedExitCode, qPrintable(run.report()));
    const QString told = QStringLiteral("could not be saved to %1: ").arg(file);
    const QString errors = run.errorOutput();
    QVERIFY2(errors.contains(told) && errors.contains(reason), qPrintable(errors));
    // The earlier file as it was, and nothing new anywhere: no temporary
    // file left behind, no folder made below the current one.
    QCOMPARE(listing(home), before);
    QCOMPARE(QFileInfo::exists(QStringLiteral("/.config/vespera.conf")), rootStoreBefore);
    if (fault == Fault::ReadOnlyFolder)
        QVERIFY(::chmod(QFile::encodeName(config).constData(), 0755) == 0);
}

void TestStoreFaults::rewrittenFileKeepsPermissions_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("0600") << 0600;
    // Only root may write it, and a rewrite must not open it to the owner.
    QTest::newRow("0444, as root") << 0444;
}

void TestStoreFaults::rewrittenFileKeepsPermissions()
{
    QFETCH(int, mode);
    if (!(mode & 0200) && ::geteuid() != 0)
        QSKIP("only root may rewrite a read-only file");

    VesperaRun run(m_program, m_x->name());
    run.writeSettings(kEarlier);
    QVERIFY(::chmod(QFile::encodeName(run.settingsPath()).constData(), mode_t(mode)) == 0);
    QVERIFY2(startAndCloseDialog(run) != 0, qPrintable(run.report()));
    QVERIFY2(run.waitForExit(kExitTimeoutMs), qPrintable(run.report()));
    QVERIFY2(run.exitedCleanly(), qPrintable(run.report()));

    // Rewritten: every key is there now, the stored ones as they were.
    const QByteArray saved = run.settingsContents();
    QVERIFY2(saved.contains("Mode=3") && saved.contains("ColorText=#ff0000") && saved.contains("TimeFormat="),
             saved.constData());
    struct stat after;
    QVERIFY(::stat(QFile::encodeName(run.settingsPath()).constData(), &after) == 0);
    QCOMPARE(QString::number(after.st_mode & 07777, 8), QString::number(mode, 8));
}

void TestStoreFaults::relativeConfigHomeIsIgnored()
{
    // The XDG rules: a relative XDG_CONFIG_HOME is invalid and ignored, so the
    // file goes to $HOME/.config, not below the current folder.
    VesperaRun run(m_program, m_x->name());
    run.writeSettings(kEarlier);
    const QString current = run.homePath() + QStringLiteral("/current");
    QVERIFY(QDir().mkpath(current));
    run.setWorkingDirectory(current);
    run.setEnvironment(QStringLiteral("XDG_CONFIG_HOME"), QStringLiteral("relative"));
    QVERIFY2(startAndCloseDialog(run) != 0, qPrintable(run.report()));
    QVERIFY2(run.waitForExit(kExitTimeoutMs), qPrintable(run.report()));
    QVERIFY2(run.exitedCleanly(), qPrintable(run.report()));
    // Read from there (Mode=3 kept) and saved there.
    const QByteArray saved = run.settingsContents();
    QVERIFY2(saved.contains("Mode=3") && saved.contains("TimeFormat="), saved.constData());
    QVERIFY(QDir(current).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
}

VESPERA_TEST_MAIN_X11(TestStoreFaults)
#include "tst_storefaults.moc"

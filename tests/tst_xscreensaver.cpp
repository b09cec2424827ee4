// XScreenSaver's own daemon runs the built program from its programs: list,
// as an unprivileged user (the daemon refuses to start programs as root); the
// entry is the one `vespera --xscreensaver`, run as that user, adds to a list
// as XScreenSaver writes it.
#include "support/clockpixels.h"
#include "support/otheruser.h"
#include "support/processes.h"
#include "support/testmain.h"
#include "support/xdisplay.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>

#include <pwd.h>
#include <unistd.h>

using testsupport::ClockPixels;
using testsupport::kPinnedBackground;
using testsupport::kPinnedSettings;
using testsupport::kPinnedText;
using testsupport::XDisplay;

namespace {

// Drives a real xscreensaver daemon through one activation and deactivation and watches the
// program it starts. initTestCase prepares a temporary home, has the program add itself to the
// list there and then starts the daemon, so the test function needs all of that to have succeeded.
// Every command, the daemon included, goes through asUser, which fixes the user and the
// environment; it reads m_home and m_x, which must be set first. The test finds the started
// process by the path of the copied program and checks the screen over its own X connection.
const QString kExecutable = QStringLiteral(VESPERA_EXECUTABLE);
constexpr int kStartTimeoutMs = 15000;
constexpr int kDeactivateExitMs = 2000;
const char* const kUser = "nobody";

} // namespace

class TestXScreenSaver : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void activateShowsClockDeactivateEndsIt();

private:
    QStringList asUser(const QStringList& command) const;
    bool command(const QString& request);
    QString addToList(int* exitCode);
    void makeOwned(const QString& path, bool executable);
    QStringList configListing() const;

    std::unique_ptr<XDisplay> m_x;
    // Declared before m_daemon and so destroyed after it: the folder is removed only once the
    // QProcess is gone.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_home;
    QString m_program;
    QProcess m_daemon;
    uid_t m_uid = 0;
    gid_t m_gid = 0;
};

void TestXScreenSaver::initTestCase()
{
    m_x = std::make_unique<XDisplay>(qEnvironmentVariable("DISPLAY"));
    QVERIFY2(m_x->isOpen(), "no connection to the private X server");
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("xscreensaver")).isEmpty()
                 && !QStandardPaths::findExecutable(QStringLiteral("xscreensaver-command")).isEmpty(),
             "XScreenSaver is not installed (Debian package xscreensaver; ./test.sh installs it)");
    if (geteuid() == 0) {
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("runuser")).isEmpty(), "runuser is missing");
        // getpwnam returns a pointer to static storage, so the ids are copied out at once.
        const passwd* user = getpwnam(kUser);
        QVERIFY2(user, "no user nobody to run XScreenSaver as");
        m_uid = user->pw_uid;
        m_gid = user->pw_gid;
    } else {
        m_uid = geteuid();
        m_gid = getegid();
    }

    // Everything the daemon's user reads or writes lies in one folder it
    // can reach: the build tree may not be. The program is a copy.
    const QString base = testsupport::reachableTemporaryBase();
    QVERIFY2(!base.isEmpty(), "no temporary folder that other users can enter");
    m_dir = std::make_unique<QTemporaryDir>(base + QStringLiteral("/vespera-xscreensaver-XXXXXX"));
    QVERIFY(m_dir->isValid());
    // QTemporaryDir creates its folder for the owner alone (0700). With 0755 the other user can
    // enter and read it, but not add files at its top level.
    QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                            | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    m_program = m_dir->filePath(QStringLiteral("vespera"));
    QVERIFY(QFile::copy(kExecutable, m_program));
    makeOwned(m_program, true);
    // The launcher looks for the clock program beside it.
    const QString clockProgram = m_dir->filePath(QStringLiteral("vespera-clock"));
    QVERIFY(QFile::copy(QFileInfo(kExecutable).dir().filePath(QStringLiteral("vespera-clock")), clockProgram));
    makeOwned(clockProgram, true);
    m_home = m_dir->filePath(QStringLiteral("home"));
    QVERIFY(QDir().mkpath(m_home + QStringLiteral("/.config")));
    QVERIFY(QDir().mkpath(m_home + QStringLiteral("/runtime")));
    QFile settings(m_home + QStringLiteral("/.config/vespera.conf"));
    QVERIFY(settings.open(QIODevice::WriteOnly));
    settings.write(kPinnedSettings);
    settings.close();
    // The fourth entry, the one the program adds after the three there are,
    // one of them turned off and one over two lines.
    QFile init(m_home + QStringLiteral("/.xscreensaver"));
    QVERIFY(init.open(QIODevice::WriteOnly));
    // Entries count from 0: maze 0, superquadrics 1 (turned off by its dash), xmountains 2, so
    // selected 3 is the place the added entry takes. The one-hour timeout keeps the idle timer
    // from activating the saver during the run. Without fading and locking, the screen switches at
    // once and no password is asked for.
    const QByteArray list = "mode:\t\tone\n"
               "selected:\t3\n"
               "fade:\t\tFalse\n"
               "unfade:\t\tFalse\n"
               "splash:\t\tFalse\n"
               "lock:\t\tFalse\n"
               "timeout:\t1:00:00\n"
               "cycle:\t\t0:00:00\n"
               "dpmsEnabled:\tFalse\n"
               "grabDesktopImages:\tFalse\n"
               "programs:\t\t\t\t\t\t      \\\n"
               "\t\t\t\tmaze --root\t\t\t\t    \\n\\\n"
               "  - GL: \t\t\t\tsuperquadrics --root\t\t\t    \\n\\\n"
               "\t\t\t\txmountains -b -M \\\n"
               "\t\t\t\t  -Z 0 -r 1\t\t\t    \\n\n"
               "\n"
               "pointerPollTime:\t0:00:05\n";
    init.write(list);
    init.close();
    // These were made by the test's own user, possibly root. They must change hands before
    // addToList, where the program rewrites the list as the daemon's user.
    for (const QString& path : {m_home, m_home + QStringLiteral("/.config"), settings.fileName(), init.fileName()})
        makeOwned(path, false);
    makeOwned(m_home + QStringLiteral("/runtime"), false);
    // Must come after makeOwned, which gives folders 0755: a runtime directory is meant for its
    // user alone, 0700.
    QFile::setPermissions(m_home + QStringLiteral("/runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // The program adds its entry after the last one, every other line as it was.
    int exitCode = -1;
    QString output = addToList(&exitCode);
    QCOMPARE(exitCode, 0);
    QVERIFY2(output.startsWith(QStringLiteral("vespera: added '%1 --root'").arg(m_program)), qPrintable(output));
    QVERIFY(init.open(QIODevice::ReadOnly));
    const QByteArray added = init.readAll();
    init.close();
    // One place differs: the line that closed the list gets a trailing backslash to continue it,
    // and a new last line follows with the program's path and --root. replace() edits in place,
    // hence the copy.
    QCOMPARE(added, QByteArray(list).replace("-Z 0 -r 1\t\t\t    \\n\n",
                                             "-Z 0 -r 1\t\t\t    \\n\\\n\t\t\t\t" + m_program.toLocal8Bit()
                                                 + " --root \\n\n"));
    QCOMPARE(QFileInfo(init.fileName()).ownerId(), uint(m_uid));
    // Once listed, a second run changes nothing.
    output = addToList(&exitCode);
    QCOMPARE(exitCode, 0);
    QVERIFY2(output.contains(QStringLiteral("already lists vespera; nothing changed")), qPrintable(output));
    QVERIFY(init.open(QIODevice::ReadOnly));
    QCOMPARE(init.readAll(), added);
    init.close();

    m_daemon.setProcessChannelMode(QProcess::MergedChannels);
    const QStringList daemon = asUser({QStringLiteral("xscreensaver"), QStringLiteral("-no-splash"),
                                       QStringLiteral("-verbose")});
    m_daemon.start(daemon.first(), daemon.mid(1));
    // This proves only that runuser or env was launched, not that the daemon is ready, hence the
    // polling that follows.
    QVERIFY2(m_daemon.waitForStarted(kStartTimeoutMs), qPrintable(m_daemon.errorString()));
    // The daemon answers once it runs.
    QVERIFY2(QTest::qWaitFor([&] { return command(QStringLiteral("-version")); }, kStartTimeoutMs),
             qPrintable(QString::fromLocal8Bit(m_daemon.readAll())));
}

void TestXScreenSaver::cleanupTestCase()
{
    if (m_daemon.state() != QProcess::NotRunning) {
        // asUser reads the display name from m_x, so this has to happen before m_x is reset below.
        command(QStringLiteral("-exit"));
        if (!m_daemon.waitForFinished(5000)) {
            m_daemon.terminate();
            m_daemon.waitForFinished(3000);
        }
    }
    m_x.reset();
}

// Builds the full command line for the daemon's user; the first element is the program to start,
// the rest its arguments. As root, a version request becomes runuser -u nobody -- env -i, then the
// variables, then xscreensaver-command -version.
QStringList TestXScreenSaver::asUser(const QStringList& command) const
{
    // A clean environment, as a session would give the daemon; the program
    // inherits it.
    QStringList line;
    if (geteuid() == 0)
        line << QStringLiteral("runuser") << QStringLiteral("-u") << QString::fromLatin1(kUser) << QStringLiteral("--");
    line << QStringLiteral("env") << QStringLiteral("-i") << QStringLiteral("HOME=") + m_home
         << QStringLiteral("DISPLAY=") + m_x->name() << QStringLiteral("PATH=/usr/bin:/bin")
         << QStringLiteral("LC_ALL=C.UTF-8") << QStringLiteral("XDG_RUNTIME_DIR=") + m_home + QStringLiteral("/runtime");
    return line + command;
}

// True only if the client finished within 5 seconds and exited normally with 0. One that could not
// start gives false too, so a caller can poll with this until the daemon answers.
bool TestXScreenSaver::command(const QString& request)
{
    QProcess process;
    const QStringList line = asUser({QStringLiteral("xscreensaver-command"), request});
    process.start(line.first(), line.mid(1));
    return process.waitForFinished(5000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Runs `vespera --xscreensaver` as the daemon's user; returns what it printed.
QString TestXScreenSaver::addToList(int* exitCode)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    const QStringList line = asUser({m_program, QStringLiteral("--xscreensaver")});
    process.start(line.first(), line.mid(1));
    // On failure *exitCode keeps the caller's value, -1 at the first call, and the returned text
    // carries the reason.
    if (!process.waitForFinished(kStartTimeoutMs) || process.exitStatus() != QProcess::NormalExit)
        return QStringLiteral("did not end: ") + process.errorString();
    *exitCode = process.exitCode();
    return QString::fromLocal8Bit(process.readAll());
}

// Gives a path to the daemon's user with mode 0644, or 0755 for a program or a folder, which needs
// the execute bit to be entered. Without root the owner is already right and chown is skipped. A
// failing QVERIFY leaves this method alone; the caller goes on with the failure recorded.
void TestXScreenSaver::makeOwned(const QString& path, bool executable)
{
    if (geteuid() == 0)
        QVERIFY(::chown(QFile::encodeName(path).constData(), m_uid, m_gid) == 0);
    QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    if (executable || QFileInfo(path).isDir())
        permissions |= QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
    QFile::setPermissions(path, permissions);
}

// Describes what lies directly in .config by name, size and modification time to the millisecond.
// Hidden entries are included, so a leftover temporary or lock file shows, and QDir's sorting by
// name makes two listings comparable.
QStringList TestXScreenSaver::configListing() const
{
    QStringList listing;
    const QFileInfoList entries = QDir(m_home + QStringLiteral("/.config"))
                                      .entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QFileInfo& entry : entries)
        listing << entry.fileName() + QLatin1Char(' ') + QString::number(entry.size()) + QLatin1Char(' ')
                       + entry.lastModified().toString(Qt::ISODateWithMs);
    return listing;
}

void TestXScreenSaver::activateShowsClockDeactivateEndsIt()
{
    const QStringList before = configListing();
    // The copy's path lies in this run's own folder, so other installs do not match; with none
    // running now, a process found later comes from the activation.
    QVERIFY(testsupport::processesOf(m_program).isEmpty());
    QVERIFY2(command(QStringLiteral("-activate")), qPrintable(QString::fromLocal8Bit(m_daemon.readAll())));

    // The daemon starts the program of its programs: line in its own window.
    const qint64 pid = testsupport::waitForProcessOf(m_program, 0, kStartTimeoutMs);
    QVERIFY2(pid, qPrintable(QString::fromLocal8Bit(m_daemon.readAll())));
    QCOMPARE(testsupport::processArguments(pid), (QStringList{m_program, QStringLiteral("--root")}));
    const QString window = testsupport::processEnvironmentValue(pid, QStringLiteral("XSCREENSAVER_WINDOW"));
    QVERIFY2(window.startsWith(QLatin1String("0x")), qPrintable(window));

    ClockPixels pixels(QImage(), kPinnedBackground, kPinnedText);
    const bool shows = QTest::qWaitFor(
        [&] {
            // The variable lives outside the lambda so that the last grab is still there for the
            // failure message.
            pixels = ClockPixels(m_x->grab(m_x->rootWindow()), kPinnedBackground, kPinnedText);
            return pixels.showsClock();
        },
        kStartTimeoutMs);
    QVERIFY2(shows, qPrintable(pixels.describe() + QLatin1Char('\n') + QString::fromLocal8Bit(m_daemon.readAll())));
    qInfo("XScreenSaver's window %s shows the clock: %s", qPrintable(window), qPrintable(pixels.describe()));

    QElapsedTimer timer;
    // Started before the command, so the time xscreensaver-command itself takes counts towards the
    // limit.
    timer.start();
    QVERIFY(command(QStringLiteral("-deactivate")));
    QVERIFY2(QTest::qWaitFor([&] { return !testsupport::processAlive(pid); }, kDeactivateExitMs + 3000),
             qPrintable(QString::fromLocal8Bit(m_daemon.readAll())));
    // A program gone after 3500 ms passes the wait above, which allows 5000, and fails here with
    // the measured time in the message.
    QVERIFY2(timer.elapsed() < kDeactivateExitMs, qPrintable(QString::number(timer.elapsed())));
    qInfo("the program ended %lld ms after -deactivate", timer.elapsed());
    // Compared after the process has ended, so anything it wrote on its way out counts too.
    QCOMPARE(configListing(), before);
    QFile settings(m_home + QStringLiteral("/.config/vespera.conf"));
    QVERIFY(settings.open(QIODevice::ReadOnly));
    QCOMPARE(settings.readAll(), kPinnedSettings);
}

VESPERA_TEST_MAIN_X11(TestXScreenSaver)
#include "tst_xscreensaver.moc"

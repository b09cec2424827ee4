// Adding the program to ~/.xscreensaver: the programs: entry appended to the
// list in fixture files (missing, without a list, listed already, odd
// continuation lines), every other line kept, the previous version kept,
// a second run changing nothing, and the refusals.
#include "app/xscreensaverlist.h"
#include "support/testmain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

Q_DECLARE_METATYPE(XScreenSaverList::Outcome)

namespace {

const QByteArray kCommand = "vespera --root";
const QByteArray kEntry = "\t\t\t\tvespera --root \\n";
// The list as XScreenSaver writes it, with an entry turned off.
const QByteArray kList = "mode:\t\tone\n"
                         "selected:\t2\n"
                         "programs:\t\t\t\t\t\t      \\\n"
                         "\t\t\t\tmaze --root\t\t\t\t    \\n\\\n"
                         "  - GL: \t\t\t\tsuperquadrics --root\t\t\t    \\n\\\n"
                         "\t\t\t\tlament --root\t\t\t\t    \\n\n"
                         "\n"
                         "pointerPollTime:\t0:00:05\n";

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeAll(const QString& path, const QByteArray& text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

} // namespace

class TestXScreenSaverList : public QObject
{
    Q_OBJECT

private slots:
    void add_data();
    void add();
    void selectionMovedSaid_data();
    void selectionMovedSaid();
    void refusesOthersFileAsSuperuser();
    void unreadableChangesNothing();
    void followsLinkedFile();
    void entryCommand_data();
    void entryCommand();
};

void TestXScreenSaverList::add_data()
{
    QTest::addColumn<QByteArray>("before"); // null: no file
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<XScreenSaverList::Outcome>("outcome");

    using O = XScreenSaverList::Outcome;
    QTest::newRow("no file") << QByteArray() << QByteArray("programs:\t\tvespera --root \\n\n") << O::Created;
    QTest::newRow("empty file") << QByteArray("") << QByteArray("programs:\t\tvespera --root \\n\n") << O::Added;
    QTest::newRow("no list, no last newline")
        << QByteArray("mode:\t\tone\nlock:\tFalse")
        << QByteArray("mode:\t\tone\nlock:\tFalse\nprograms:\t\tvespera --root \\n\n")
        << O::Added;
    // Appended after the last entry: the entries before keep their places,
    // so the "selected:" number still names the same one.
    QTest::newRow("list as XScreenSaver writes it")
        << kList
        << QByteArray(kList).replace("lament --root\t\t\t\t    \\n\n",
                                     "lament --root\t\t\t\t    \\n\\\n" + kEntry + "\n")
        << O::Added;
    QTest::newRow("last entry without \\n") << QByteArray("programs: maze -root \\n\\\n  lament -root\nfade: True\n")
                                            << QByteArray("programs: maze -root \\n\\\n  lament -root\\n\\\n" + kEntry
                                                          + "\nfade: True\n")
                                            << O::Added;
    QTest::newRow("one-line list") << QByteArray("programs: maze -root\n")
                                   << QByteArray("programs: maze -root\\n\\\n" + kEntry + "\n") << O::Added;
    QTest::newRow("empty list") << QByteArray("programs:\nfade: True\n")
                                << QByteArray("programs:\\\n" + kEntry + "\nfade: True\n") << O::Added;
    // An entry over two lines, a backslash kept as a character (two of them
    // end no line), carriage returns, and a later list overriding an earlier.
    QTest::newRow("odd continuation lines")
        << QByteArray("programs: \\\n  xmountains -b \\\n   -M -Z 0 \\n\\\n  echo a\\\\\\\\\nlock: False\n")
        << QByteArray("programs: \\\n  xmountains -b \\\n   -M -Z 0 \\n\\\n  echo a\\\\\\\\\\n\\\n" + kEntry
                      + "\nlock: False\n")
        << O::Added;
    // A file that ends in the middle of its last resource.
    QTest::newRow("ends inside the list") << QByteArray("programs: maze -root \\")
                                          << QByteArray("programs: maze -root \\n\\\n" + kEntry) << O::Added;
    QTest::newRow("ends inside the list, after an entry")
        << QByteArray("programs: maze -root \\n\\") << QByteArray("programs: maze -root \\n\\\n" + kEntry)
        << O::Added;
    QTest::newRow("ends inside another resource, no list")
        << QByteArray("textLiteral: one \\\n")
        << QByteArray("textLiteral: one \\\n\nprograms:\t\tvespera --root \\n\n")
        << O::Added;
    QTest::newRow("carriage returns") << QByteArray("programs: \\\r\n  maze -root \\n\r\nlock: False\r\n")
                                      << QByteArray("programs: \\\r\n  maze -root \\n\\\r\n" + kEntry
                                                    + "\r\nlock: False\r\n")
                                      << O::Added;
    QTest::newRow("two lists: the later one counts")
        << QByteArray("programs: vespera -root\nprograms: maze -root \\n\n")
        << QByteArray("programs: vespera -root\nprograms: maze -root \\n\\\n" + kEntry + "\n") << O::Added;
    QTest::newRow("a name that only contains vespera")
        << QByteArray("programs: vespera-like -root \\n\\\n  notvespera \\n\n")
        << QByteArray("programs: vespera-like -root \\n\\\n  notvespera \\n\\\n" + kEntry + "\n") << O::Added;
    // Listed already, in any form: nothing changes.
    const QList<QByteArray> entries{"vespera --root", "- GL: \"Vespera clock\" vespera -root",
                                   "/usr/local/bin/vespera --root", "'/opt/my apps/vespera'"};
    for (const QByteArray& entry : entries) {
        const QByteArray text = "programs: maze -root \\n\\\n\t\t" + entry + " \\n\\\n  lament -root \\n\n";
        QTest::addRow("listed as %s", entry.constData()) << text << text << O::AlreadyListed;
    }
}

void TestXScreenSaverList::add()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QFETCH(XScreenSaverList::Outcome, outcome);

    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QString path = home.filePath(QStringLiteral(".xscreensaver"));
    const QString backup = XScreenSaverList::backupPath(path);
    if (!before.isNull()) {
        QVERIFY(writeAll(path, before));
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
    }

    const XScreenSaverList::Result result = XScreenSaverList::add(path, QString::fromLatin1(kCommand));
    QCOMPARE(result.outcome, outcome);
    QVERIFY(result.succeeded());
    QVERIFY(result.message.contains(path));
    QCOMPARE(readAll(path), after);
    QVERIFY(XScreenSaverList::lists(after, QStringLiteral("vespera")));
    // The previous version is kept whenever the file changed, with its permissions.
    QCOMPARE(QFileInfo::exists(backup), outcome == XScreenSaverList::Outcome::Added);
    if (outcome == XScreenSaverList::Outcome::Added) {
        QCOMPARE(readAll(backup), before);
        // Neither copy opens to others what was private.
        const QFile::Permissions others = QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther;
        for (const QString& file : {path, backup})
            QVERIFY2(!(QFileInfo(file).permissions() & others) && (QFileInfo(file).permissions() & QFile::WriteOwner),
                     qPrintable(file));
    }
    // No temporary file is left behind.
    QStringList names = QDir(home.path()).entryList(QDir::Files | QDir::Hidden);
    names.removeAll(QStringLiteral(".xscreensaver"));
    names.removeAll(QStringLiteral(".xscreensaver.before-vespera"));
    QVERIFY2(names.isEmpty(), qPrintable(names.join(QLatin1Char(' '))));

    // A second run changes nothing.
    const XScreenSaverList::Result again = XScreenSaverList::add(path, QString::fromLatin1(kCommand));
    QCOMPARE(again.outcome, XScreenSaverList::Outcome::AlreadyListed);
    QCOMPARE(readAll(path), after);
}

void TestXScreenSaverList::selectionMovedSaid_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<bool>("said");
    QTest::newRow("no list, a saver selected") << QByteArray("mode:\tone\nselected:\t5\n") << true;
    QTest::newRow("no list, none selected") << QByteArray("mode:\trandom\nselected:\t-1\n") << false;
    QTest::newRow("a list, a saver selected") << QByteArray("selected: 1\nprograms: maze -root \\n\n") << false;
}

// XScreenSaver's own savers follow the user's list: where the file had no
// list, the number of the selected saver now names the one before it, and
// the message says so; a list of the user's keeps its numbers.
void TestXScreenSaverList::selectionMovedSaid()
{
    QFETCH(QByteArray, before);
    QFETCH(bool, said);
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QString path = home.filePath(QStringLiteral(".xscreensaver"));
    QVERIFY(writeAll(path, before));
    const XScreenSaverList::Result result = XScreenSaverList::add(path, QString::fromLatin1(kCommand));
    QCOMPARE(result.outcome, XScreenSaverList::Outcome::Added);
    QCOMPARE(result.message.contains(QLatin1String("its number has moved")), said);
}

// The superuser writing another user's file would leave them a file they
// may not change: refused, whether the file exists or only the folder.
void TestXScreenSaverList::refusesOthersFileAsSuperuser()
{
    if (geteuid() != 0)
        QSKIP("needs the superuser to own a file of another user");
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QString path = home.filePath(QStringLiteral(".xscreensaver"));
    QVERIFY(writeAll(path, "lock: False\n"));
    QCOMPARE(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);

    XScreenSaverList::Result result = XScreenSaverList::add(path, QString::fromLatin1(kCommand));
    QCOMPARE(result.outcome, XScreenSaverList::Outcome::Refused);
    QVERIFY(!result.succeeded());
    QCOMPARE(readAll(path), QByteArray("lock: False\n"));
    QVERIFY(!QFileInfo::exists(XScreenSaverList::backupPath(path)));

    QVERIFY(QFile::remove(path));
    QCOMPARE(::chown(QFile::encodeName(home.path()).constData(), 65534, 65534), 0);
    result = XScreenSaverList::add(path, QString::fromLatin1(kCommand));
    QCOMPARE(result.outcome, XScreenSaverList::Outcome::Refused);
    QVERIFY(!QFileInfo::exists(path));
}

void TestXScreenSaverList::unreadableChangesNothing()
{
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QString path = home.filePath(QStringLiteral(".xscreensaver"));
    QVERIFY(QDir().mkpath(path));
    const XScreenSaverList::Result result = XScreenSaverList::add(path, QString::fromLatin1(kCommand));
    QCOMPARE(result.outcome, XScreenSaverList::Outcome::Failed);
    QVERIFY(QFileInfo(path).isDir());
    QVERIFY(!QFileInfo::exists(XScreenSaverList::backupPath(path)));
}

// A ~/.xscreensaver kept elsewhere and linked stays a link; its target changes.
void TestXScreenSaverList::followsLinkedFile()
{
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QString target = home.filePath(QStringLiteral("dotfiles/xscreensaver"));
    QVERIFY(QDir().mkpath(home.filePath(QStringLiteral("dotfiles"))));
    QVERIFY(writeAll(target, "lock: False\n"));
    const QString path = home.filePath(QStringLiteral(".xscreensaver"));
    QVERIFY(QFile::link(target, path));

    QCOMPARE(XScreenSaverList::add(path, QString::fromLatin1(kCommand)).outcome, XScreenSaverList::Outcome::Added);
    QVERIFY(QFileInfo(path).isSymLink());
    QCOMPARE(readAll(target), QByteArray("lock: False\nprograms:\t\tvespera --root \\n\n"));
}

void TestXScreenSaverList::entryCommand_data()
{
    QTest::addColumn<QString>("argv0");
    QTest::addColumn<QString>("command");

    // Found by the daemon under its bare name.
    QTest::newRow("in /bin") << "/bin/sh" << "sh --root";
    QTest::newRow("elsewhere: full path") << "<dir>/vespera" << "<dir>/vespera --root";
    QTest::newRow("a space: quoted for the shell") << "<dir>/my apps/vespera" << "'<dir>/my apps/vespera' --root";
    QTest::newRow("shell characters: quoted") << "<dir>/$(reboot);/vespera" << "'<dir>/$(reboot);/vespera' --root";
    // What neither the resource file nor the quotes can hold: refused.
    QTest::newRow("a quote") << "<dir>/it's/vespera" << "";
    QTest::newRow("a backslash") << "<dir>/a\\nb/vespera" << "";
    QTest::newRow("a newline") << "<dir>/a\nb/vespera" << "";
}

void TestXScreenSaverList::entryCommand()
{
    QFETCH(QString, argv0);
    QFETCH(QString, command);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    argv0.replace(QLatin1String("<dir>"), dir.path());
    command.replace(QLatin1String("<dir>"), dir.path());
    if (argv0.startsWith(dir.path())) {
        QVERIFY(QDir().mkpath(QFileInfo(argv0).absolutePath()));
        QVERIFY(writeAll(argv0, "#!/bin/sh\n"));
        QVERIFY(QFile::setPermissions(argv0, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    QCOMPARE(XScreenSaverList::entryCommand(argv0), command);
    if (!command.isEmpty()) {
        // Written into a list, the entry names the program.
        const QByteArray text = XScreenSaverList::withEntry(QByteArray(), command.toLocal8Bit());
        QVERIFY(XScreenSaverList::lists(text, QFileInfo(argv0).fileName()));
    }
}

VESPERA_TEST_MAIN(TestXScreenSaverList)
#include "tst_xscreensaverlist.moc"

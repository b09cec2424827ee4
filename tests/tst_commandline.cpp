// The Linux command line: the options of X11 screen-saver programs beside
// the Windows table, window ids, help and version without a display, and the
// one-line messages for what cannot run.
#include "app/arguments.h"
#include "app/displaycheck.h"
#include "clock/facetable.h"
#include "support/testmain.h"
#include "support/vesperarun.h"
#include "support/xdisplay.h"

#include <QRegularExpression>

#include <memory>

using testsupport::VesperaRun;
using testsupport::XDisplay;

// Lets the enum travel through the test table: addColumn<Arguments::Run>() and QFETCH store it by
// its meta type. The macro has to stand at global scope and before the first use of the type in a
// column.
Q_DECLARE_METATYPE(Arguments::Run)

namespace {

const QString kExecutable = QStringLiteral(VESPERA_EXECUTABLE);
// Upper limit for one run of the program. The rows of runEndsAtOnce() expect it to end by itself,
// so a run that stays open becomes a failure with a report, not a hanging test.
constexpr int kExitTimeoutMs = 10000;

// Where the run gets its display from.
enum Display { NoDisplay, DeadDisplay, TestDisplay };
// Window ids made on the test's server when the row runs.
const QString kUnusedWindow = QStringLiteral("<unused window>");
// A pixmap's id is well formed and known to the server, yet it is no window. It therefore gets
// past the parser and has to be refused when the window is looked up.
const QString kPixmap = QStringLiteral("<pixmap>");

} // namespace

// Tests on two levels: the parser, the platform choice and the help text are called in this
// process, while runEndsAtOnce() starts the built program and judges its exit code and output. A
// rule about syntax belongs in the first group, one about displays or real windows in the second.
class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void usageNamesEveryFace();
    void parse_data();
    void parse();
    void windowId_data();
    void windowId();
    void requestedPlatforms_data();
    void requestedPlatforms();

    void runEndsAtOnce_data();
    void runEndsAtOnce();

private:
    QString resolve(const QString& text);

    // Lives from initTestCase() to cleanupTestCase(). An X server normally frees a client's
    // resources when its connection closes, so this one has to stay open while a started program
    // looks up the pixmap.
    std::unique_ptr<XDisplay> m_x;
};

void TestCommandLine::initTestCase()
{
    m_x = std::make_unique<XDisplay>(qEnvironmentVariable("DISPLAY"));
    // A failure here makes Qt Test skip the test functions, so resolve() and runEndsAtOnce() use
    // m_x without checking it again.
    QVERIFY2(m_x->isOpen(), "no connection to the private X server");
}

void TestCommandLine::cleanupTestCase()
{
    m_x.reset();
}

// Each row gives the arguments without the program name and the value of the window variable. Exit
// code 1 marks an id that cannot be used, 2 a command line that is wrong in itself. A host of 0
// means that no window was given.
void TestCommandLine::parse_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("variable");
    QTest::addColumn<Arguments::Run>("run");
    QTest::addColumn<quint32>("host");
    QTest::addColumn<int>("exitCode");

    const auto hosted = Arguments::Run::Hosted;
    const auto invalid = Arguments::Run::Invalid;
    // Null, unlike the "" of the empty-variable row. parse() tells the two apart with isNull() and
    // repeats only the null rows without a variable.
    const QString none;
    QTest::newRow("--root, no variable: the desktop") << QStringList{"--root"} << none << hosted << 0u << 0;
    QTest::newRow("--root, empty variable: the desktop") << QStringList{"--root"} << "" << hosted << 0u << 0;
    QTest::newRow("--root, hex variable") << QStringList{"--root"} << "0x400008" << hosted << 0x400008u << 0;
    QTest::newRow("-root, decimal variable") << QStringList{"-root"} << "4194305" << hosted << 4194305u << 0;
    // Arguments after the first are passed over here, even unknown ones such as -fps. The host
    // comes from the variable: 0x10 is 16.
    QTest::newRow("-root with further arguments") << QStringList{"-root", "-fps", "x"} << "0x10" << hosted << 16u
                                                  << 0;
    // Text that is no id is an error and does not fall back to the desktop; only an unset or empty
    // variable means that.
    QTest::newRow("--root, variable not a number") << QStringList{"--root"} << "window" << invalid << 0u << 1;
    QTest::newRow("--root, variable 0") << QStringList{"--root"} << "0" << invalid << 0u << 1;
    QTest::newRow("--window-id hex") << QStringList{"--window-id", "0x1A"} << none << hosted << 26u << 0;
    // An id on the command line wins: the host is 26, not the 153 that 0x99 would give.
    QTest::newRow("-window-id decimal, variable ignored") << QStringList{"-window-id", "26"} << "0x99" << hosted
                                                          << 26u << 0;
    QTest::newRow("--window-id without id") << QStringList{"--window-id"} << none << invalid << 0u << 2;
    QTest::newRow("--window-id 0") << QStringList{"--window-id", "0"} << none << invalid << 0u << 1;
    QTest::newRow("--window-id negative") << QStringList{"--window-id", "-5"} << none << invalid << 0u << 1;
    QTest::newRow("--help") << QStringList{"--help"} << none << Arguments::Run::Help << 0u << 0;
    QTest::newRow("-h with more") << QStringList{"-h", "/s"} << none << Arguments::Run::Help << 0u << 0;
    QTest::newRow("--version") << QStringList{"--version"} << none << Arguments::Run::Version << 0u << 0;
    // An unknown word with two dashes is refused, while one with a single dash goes on to the
    // Windows table, as the -ROOT row below shows.
    QTest::newRow("unknown --option") << QStringList{"--frobnicate"} << none << invalid << 0u << 2;
    QTest::newRow("two dashes alone") << QStringList{"--"} << none << invalid << 0u << 2;
    QTest::newRow("--ROOT is not --root") << QStringList{"--ROOT"} << none << invalid << 0u << 2;
    // The id has to be an argument of its own. The joined form counts as an unknown option, so it
    // gives 2 and not the 1 of a bad id.
    QTest::newRow("--window-id=ID is not an option") << QStringList{"--window-id=26"} << none << invalid << 0u << 2;
    // Everything else keeps the Windows table.
    QTest::newRow("-ROOT: second character r") << QStringList{"-ROOT"} << none << Arguments::Run::Settings << 0u << 0;
    // Only the exact -h asks for help; the longer word is read by its second character and opens
    // the settings.
    QTest::newRow("-help: second character h") << QStringList{"-help"} << none << Arguments::Run::Settings << 0u
                                               << 0;
    // The variable is set but the host stays 0: a full-screen run does not take its window from
    // it.
    QTest::newRow("-screen: second character s") << QStringList{"-screen"} << "0x10" << Arguments::Run::FullScreen
                                                 << 0u << 0;
    // A bad id after /p leaves the run a preview with host 0 and no parse error. The message comes
    // later, when the program runs; see the /p rows of runEndsAtOnce_data().
    QTest::newRow("/p keeps decimal only") << QStringList{"/p", "0x10"} << none << Arguments::Run::Preview << 0u << 0;
    QTest::newRow("--root as second argument") << QStringList{"/c", "--root"} << none << Arguments::Run::Settings
                                               << 0u << 0;
}

void TestCommandLine::parse()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, variable);
    QFETCH(Arguments::Run, run);
    QFETCH(quint32, host);
    QFETCH(int, exitCode);

    // The program name goes in front because parse() takes the whole argument list, as main()
    // receives it.
    const Arguments parsed = Arguments::parse(QStringList{QStringLiteral("vespera")} + arguments, variable);
    QCOMPARE(parsed.run, run);
    QCOMPARE(parsed.hostWindow, host);
    QCOMPARE(parsed.exitCode, exitCode);
    // Checks both directions: an invalid command line carries a message, and a valid one carries
    // none.
    QCOMPARE(parsed.error.isEmpty(), run != Arguments::Run::Invalid);
    // The one-argument form reads no environment.
    if (variable.isNull())
        QCOMPARE(Arguments::parse(QStringList{QStringLiteral("vespera")} + arguments).run, run);
}

// An id of 0 is the answer for text that is no window id, so valid results run from 1 to
// 4294967295. For example 0X1Fa is 256 + 15 * 16 + 10 = 506.
void TestCommandLine::windowId_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<quint32>("id");
    QTest::newRow("XScreenSaver's hex") << "0x400008" << 0x400008u;
    QTest::newRow("upper-case hex") << "0X1Fa" << 0x1fau;
    QTest::newRow("xsecurelock's decimal") << "4194305" << 4194305u;
    QTest::newRow("leading zeros") << "007" << 7u;
    QTest::newRow("largest 32-bit decimal") << "4294967295" << 4294967295u;
    QTest::newRow("largest 32-bit hex") << "0xffffffff" << 4294967295u;
    QTest::newRow("33 bits decimal") << "4294967296" << 0u;
    QTest::newRow("33 bits hex") << "0x100000000" << 0u;
    QTest::newRow("very long") << "99999999999999999999999999" << 0u;
    QTest::newRow("empty") << "" << 0u;
    QTest::newRow("prefix alone") << "0x" << 0u;
    // Hex needs its prefix: letters alone are refused, not guessed to be hex.
    QTest::newRow("hex digits without prefix") << "ff" << 0u;
    QTest::newRow("digits then letters") << "12abc" << 0u;
    // C's strtoul() would skip the space and accept either sign, so these rows hold the parser to
    // bare digits after the optional prefix.
    QTest::newRow("space before") << " 12" << 0u;
    QTest::newRow("plus sign") << "+12" << 0u;
    QTest::newRow("minus sign") << "-1" << 0u;
    // QChar::isDigit() is true for such digits too, so a check built on it alone would let them
    // through.
    QTest::newRow("full-width digits") << QString::fromUtf8("\xef\xbc\x91\xef\xbc\x92") << 0u;
}

void TestCommandLine::windowId()
{
    QFETCH(QString, text);
    QFETCH(quint32, id);
    QCOMPARE(Arguments::parseWindowId(text), id);
}

void TestCommandLine::requestedPlatforms_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QStringList>("platforms");
    QTest::newRow("default") << QStringList{} << QStringList{} << QStringList{"xcb"};
    QTest::newRow("variable") << QStringList{} << QStringList{"QT_QPA_PLATFORM=offscreen"}
                              << QStringList{"offscreen"};
    // The variable may hold several platforms separated by semicolons; their order is kept.
    QTest::newRow("list") << QStringList{} << QStringList{"QT_QPA_PLATFORM=wayland;xcb"}
                          << QStringList{"wayland", "xcb"};
    QTest::newRow("-platform wins") << QStringList{"/s", "-platform", "minimal"}
                                    << QStringList{"QT_QPA_PLATFORM=xcb"} << QStringList{"minimal"};
    QTest::newRow("--platform too") << QStringList{"--platform", "offscreen"} << QStringList{}
                                    << QStringList{"offscreen"};
    // Wayland comes first with xcb behind it as the second choice. The next row shows that GNOME
    // as one entry of the colon-separated desktop list leaves xcb alone.
    QTest::newRow("Wayland session") << QStringList{} << QStringList{"XDG_SESSION_TYPE=wayland"}
                                     << QStringList{"wayland", "xcb"};
    QTest::newRow("GNOME on Wayland") << QStringList{} << QStringList{"XDG_SESSION_TYPE=wayland",
                                                                      "XDG_CURRENT_DESKTOP=ubuntu:GNOME"}
                                      << QStringList{"xcb"};
}

void TestCommandLine::requestedPlatforms()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, environment);
    QFETCH(QStringList, platforms);
    // Starts empty, so the session that runs the tests cannot influence the result; only the row's
    // own entries count.
    QProcessEnvironment variables;
    // Each entry is split at its first equals sign: XDG_SESSION_TYPE=wayland becomes that name
    // with the value wayland. Further equals signs would stay in the value.
    for (const QString& entry : environment)
        variables.insert(entry.section(QLatin1Char('='), 0, 0), entry.section(QLatin1Char('='), 1));
    QCOMPARE(DisplayCheck::requestedPlatforms(QStringList{QStringLiteral("vespera")} + arguments, variables),
             platforms);
}

// Puts real ids in place of the placeholders when the row runs; other text comes back unchanged.
// Both ids are asked for on each call, whether or not the text holds a placeholder.
QString TestCommandLine::resolve(const QString& text)
{
    QString resolved = text;
    // Decimal on purpose: the /p row uses this placeholder too, and /p refuses hex before it looks
    // for the window.
    resolved.replace(kUnusedWindow, QString::number(m_x->unusedWindowId()));
    resolved.replace(kPixmap, QStringLiteral("0x%1").arg(m_x->pixmapId(), 0, 16));
    return resolved;
}

void TestCommandLine::runEndsAtOnce_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("variable"); // XSCREENSAVER_WINDOW, null for unset
    // Holds a Display value as int, which needs no meta type declaration of its own.
    QTest::addColumn<int>("display");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output");   // standard output, a pattern
    QTest::addColumn<QString>("error");    // the one line on standard error, a pattern; empty for none

    const QString none;
    // The options are joined by ".*", so the pattern also fixes their order in the help. It spans
    // several lines and relies on the dot matching line breaks, which runEndsAtOnce() switches on.
    const QString usage = QStringLiteral("^Usage: vespera .*--root, -root.*--window-id ID.*--xscreensaver.*--version.*"
                                         "\\$XDG_CONFIG_HOME/vespera\\.conf");
    QTest::newRow("--help without a display") << QStringList{"--help"} << none << int(NoDisplay) << 0 << usage << "";
    QTest::newRow("-h without a display") << QStringList{"-h"} << none << int(NoDisplay) << 0 << usage << "";
    // The version macro is a string literal joined with its neighbours into one pattern, so a dot
    // in it matches any character.
    QTest::newRow("--version without a display") << QStringList{"--version"} << none << int(NoDisplay) << 0
                                                 << "^vespera " VESPERA_VERSION "\n$" << "";
    // Each run's private home has no ~/.xscreensaver yet.
    QTest::newRow("--xscreensaver without a display")
        << QStringList{"--xscreensaver"} << none << int(NoDisplay) << 0
        << "^vespera: created .*/\\.xscreensaver with the programs: entry '.*/vespera --root'; choose \"Vespera\" "
           "in xscreensaver-settings\n$"
        << "";
    QTest::newRow("unknown option") << QStringList{"--frobnicate"} << none << int(TestDisplay) << 2 << "^$"
                                    << "^vespera: unknown option '--frobnicate'; try '--help'$";
    // The exit code is 2 and not the 1 of a missing display: the arguments are judged before a
    // display is needed.
    QTest::newRow("unknown option without a display") << QStringList{"--frobnicate", "/s"} << none << int(NoDisplay)
                                                      << 2 << "^$" << "unknown option '--frobnicate'.*--help";
    QTest::newRow("--window-id not a number") << QStringList{"--window-id", "0xwindow"} << none << int(TestDisplay)
                                              << 1 << "^$" << "^vespera: --window-id '0xwindow' is not a window id";
    // The message repeats the option as it was typed, here with one dash.
    QTest::newRow("-window-id 0") << QStringList{"-window-id", "0"} << none << int(TestDisplay) << 1 << "^$"
                                  << "^vespera: -window-id '0' is not a window id";
    QTest::newRow("--window-id without id") << QStringList{"--window-id"} << none << int(TestDisplay) << 2 << "^$"
                                            << "^vespera: --window-id needs a window id; try '--help'$";
    QTest::newRow("XSCREENSAVER_WINDOW not a number") << QStringList{"--root"} << "0x40000g" << int(TestDisplay) << 1
                                                      << "^$"
                                                      << "^vespera: XSCREENSAVER_WINDOW '0x40000g' is not a window id";
    // The id is well formed, so the parser accepts it; the error comes only after the server has
    // been asked.
    QTest::newRow("--window-id names no window") << QStringList{"--window-id", kUnusedWindow} << none
                                                 << int(TestDisplay) << 1 << "^$"
                                                 << "^vespera: no window 0x[0-9a-f]+ \\([0-9]+\\) to draw in$";
    QTest::newRow("XSCREENSAVER_WINDOW names a pixmap") << QStringList{"-root"} << kPixmap << int(TestDisplay) << 1
                                                        << "^$" << "^vespera: no window 0x[0-9a-f]+ .* to draw in$";
    // A preview that has no window to draw in ends with a message but with exit code 0, unlike
    // --window-id. Without a display /p gives 1 like the other modes, as the last row shows.
    QTest::newRow("/p not decimal") << QStringList{"/p", "0x200003"} << none << int(TestDisplay) << 0 << "^$"
                                    << "^vespera: /p: '0x200003' is not a decimal window id; the preview ends$";
    QTest::newRow("/p names no window") << QStringList{"/p", kUnusedWindow} << none << int(TestDisplay) << 0 << "^$"
                                        << "^vespera: /p: no window [0-9]+ to show the preview in; the preview ends$";
    QTest::newRow("full screen, DISPLAY unset") << QStringList{"/s"} << none << int(NoDisplay) << 1 << "^$"
                                                << "^vespera: cannot open display \\(DISPLAY is not set\\)$";
    QTest::newRow("settings, no server") << QStringList{} << none << int(DeadDisplay) << 1 << "^$"
                                         << "^vespera: cannot open display :[0-9]+$";
    // The id in the variable is valid, but with no server it cannot be looked up, so the message
    // names the display and not the window.
    QTest::newRow("--root, no server") << QStringList{"--root"} << "0x400008" << int(DeadDisplay) << 1 << "^$"
                                       << "^vespera: cannot open display :[0-9]+$";
    QTest::newRow("/p, DISPLAY unset") << QStringList{"/p", "1234"} << none << int(NoDisplay) << 1 << "^$"
                                       << "^vespera: cannot open display";
}

// Starts the real program once per row and waits for it to end by itself, then checks the exit
// code, standard output, standard error and that no settings were written.
void TestCommandLine::runEndsAtOnce()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, variable);
    QFETCH(int, display);
    QFETCH(int, exitCode);
    QFETCH(QString, output);
    QFETCH(QString, error);

    // QFETCH made a local copy, so changing the arguments in place leaves the table as it was.
    for (QString& argument : arguments)
        argument = resolve(argument);
    // A display number far above any server the tests start.
    const QString name = display == TestDisplay ? m_x->name() : display == DeadDisplay ? QStringLiteral(":4711")
                                                                                        : QString();
    VesperaRun run(kExecutable, name);
    // As a user's session has it: the toolkit picks its own platform.
    run.unsetEnvironment(QStringLiteral("QT_QPA_PLATFORM"));
    // With wayland left in it, the program would ask for Wayland before xcb, as the
    // requestedPlatforms rows show, and the result would depend on the session running the tests.
    run.unsetEnvironment(QStringLiteral("XDG_SESSION_TYPE"));
    // A null value leaves the variable alone. The text goes through resolve() because one row
    // names the pixmap here.
    if (!variable.isNull())
        run.setEnvironment(QStringLiteral("XSCREENSAVER_WINDOW"), resolve(variable));
    QVERIFY2(run.runToEnd(arguments, kExitTimeoutMs), qPrintable(run.report()));

    // Comes before the exit code, which means nothing after a crash.
    QVERIFY2(run.exitedNormally(), qPrintable(run.report()));
    QCOMPARE(run.exitCode(), exitCode);
    const QString standardOutput = run.standardOutput();
    QVERIFY2(QRegularExpression(output, QRegularExpression::DotMatchesEverythingOption).match(standardOutput).hasMatch(),
             qPrintable(standardOutput));
    const QString errorOutput = run.errorOutput();
    if (error.isEmpty()) {
        // Needs its own branch: an empty pattern matches any text and would let unexpected
        // messages pass.
        QVERIFY2(errorOutput.isEmpty(), qPrintable(errorOutput));
    } else {
        // Exactly one complete line: one line break, and that at the end. A second line, such as a
        // warning from the toolkit, fails the row.
        QVERIFY2(errorOutput.endsWith(QLatin1Char('\n')) && errorOutput.count(QLatin1Char('\n')) == 1,
                 qPrintable(errorOutput));
        QVERIFY2(QRegularExpression(error).match(errorOutput.trimmed()).hasMatch(), qPrintable(errorOutput));
    }
    // Runs that end at once must not leave settings behind. Contents that are empty but not null
    // would fail as well.
    QVERIFY(run.settingsContents().isNull());
}

void TestCommandLine::usageNamesEveryFace()
{
    // The help's list comes from the face table: a face added there is named here without another edit.
    const QString usage = Arguments::usage(QStringLiteral("vespera"));
    // The number in the sentence is compared with the size of the table, so the text cannot state
    // an outdated count.
    QVERIFY(usage.contains(QStringLiteral("one of its %1 faces").arg(facetable::faces().size())));
    for (const facetable::Face& face : facetable::faces())
        QVERIFY2(usage.contains(face.words), qPrintable(face.words));
    // Fixes how the list ends: the last two names joined by "and", then a full stop and a line
    // break. A new face that lands among the last three needs this line changed.
    QVERIFY(usage.contains(QStringLiteral("pie, time and watch.\n")));
}

// Supplies main() for this class. The include below it brings in moc's output, needed here because
// a class with Q_OBJECT is defined in a .cpp file and not in a header.
VESPERA_TEST_MAIN_X11(TestCommandLine)
#include "tst_commandline.moc"

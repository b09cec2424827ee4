#include "app/arguments.h"
#include "app/displaycheck.h"
#include "app/hostedwindow.h"
#include "app/mainwindow.h"
#include "app/preview.h"
#include "app/qtapplication.h"
#include "app/savereport.h"
#include "app/screenchoice.h"
#include "app/xscreensaverlist.h"
#include "app/screenwindows.h"
#include "platform/displayprobe.h"
#include "platform/quitsignals.h"
#include "platform/residentmemory.h"
#include "platform/windowsystem.h"
#include "ui/qtdialogsetting.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QProcessEnvironment>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

constexpr int kDisplayError = 1;
constexpr int kHostError = 1;
// A clock's first frames are out well within this (150 ms at most); what start-up touched and the clock no
// longer uses goes then, and the next frames map back what they use while the clock is still starting.
constexpr int kStartedMs = 1000;

void printLine(std::FILE* stream, const QString& line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stream);
    std::fflush(stream);
}

void printError(const QString& message)
{
    printLine(stderr, QStringLiteral("vespera: ") + message);
}

QStringList commandLine(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

// Help, version, the XScreenSaver entry and wrong command lines end the
// program before any window;
// returns whether the arguments are one of these, with the exit code.
bool endsAtOnce(const Arguments& arguments, const QString& program, int* exitCode)
{
    switch (arguments.run) {
    case Arguments::Run::Help:
        std::fputs(qPrintable(Arguments::usage(program)), stdout);
        *exitCode = 0;
        return true;
    case Arguments::Run::Version:
        printLine(stdout, QStringLiteral("vespera " VESPERA_VERSION));
        *exitCode = 0;
        return true;
    case Arguments::Run::AddToXScreenSaver: {
        const XScreenSaverList::Result added = XScreenSaverList::addProgram(arguments.program);
        added.succeeded() ? printLine(stdout, QStringLiteral("vespera: ") + added.message) : printError(added.message);
        *exitCode = added.succeeded() ? 0 : 1;
        return true;
    }
    case Arguments::Run::Invalid:
        printError(arguments.error);
        *exitCode = arguments.exitCode;
        return true;
    default:
        return false;
    }
}

// One full-screen clock window per monitor, following the monitors as they
// come, go and change.
std::unique_ptr<ScreenWindows> openFullScreenWindows()
{
    ScreenWindows::Recipe recipe;
    recipe.make = [](QScreen*, bool primary) -> std::unique_ptr<QtClock> { return screenchoice::makeWindow(primary); };
    recipe.show = [](QtClock* window) { window->showFullScreen(); };
    recipe.primaryDiffers = screenchoice::primaryDiffers();
    auto windows = std::make_unique<ScreenWindows>(std::move(recipe));
    windows->open();
    return windows;
}

// The clock in the host's window; without one, on the desktop background of
// every monitor, following the monitors as they come, go and change.
// Returns false when the host's window does not exist.
bool openHostedWindows(quint32 host, std::unique_ptr<HostedWindow>* embedded, std::unique_ptr<ScreenWindows>* desktop)
{
    if (host != 0) {
        auto window = std::make_unique<HostedWindow>(host, nullptr);
        if (window->isEmbedded()) {
            window->showHosted();
            *embedded = std::move(window);
            return true;
        }
        // A root window named as the host means the desktop itself.
        if (!window->isOnRoot())
            return false;
    }
    ScreenWindows::Recipe recipe;
    recipe.make = [](QScreen* screen, bool) -> std::unique_ptr<QtClock> {
        return std::make_unique<HostedWindow>(screen, nullptr);
    };
    recipe.show = [](QtClock* window) { static_cast<HostedWindow*>(window)->showHosted(); };
    *desktop = std::make_unique<ScreenWindows>(std::move(recipe));
    (*desktop)->open();
    return true;
}

// A preview without a host ends at its first check, as the Windows host
// expects; the reason goes to the error output.
void explainMissingHost(const QStringList& arguments, quint32 host)
{
    const QString given = arguments.value(2);
    if (host == 0)
        printError(QStringLiteral("/p: '%1' is not a decimal window id; the preview ends").arg(given));
    else
        printError(QStringLiteral("/p: no window %1 to show the preview in; the preview ends").arg(given));
}

// Set while a settings dialog holds changes that its destructor has yet to save.
bool g_settingsUnsaved = false;

// The toolkit ends the process with exit() when the connection to the display
// breaks, without returning from the event loop; a settings run then still
// keeps what the user changed in the dialog, or says that it could not.
void saveSettingsAtExit()
{
    if (!g_settingsUnsaved)
        return;
    g_settingsUnsaved = false;
    if (QtApplication* app = QtApplication::instance()) {
        const platform::SaveOutcome outcome = app->saveSettings();
        if (!outcome.saved())
            savereport::tell(outcome, false);
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Before anything else: a request to stop during start-up is kept for
    // the event loop instead of ending the process with the signal.
    platform::installQuitSignalHandlers();
    platform::ignoreBrokenConnections();
    // The command line is read twice: first here, since help, version and
    // wrong options need no display and the application object aborts
    // without one, and again once the toolkit has taken out its own options
    // (-platform, -display...).
    const QStringList early = commandLine(argc, argv);
    const QString program = QFileInfo(early.value(0, QStringLiteral("vespera"))).fileName();
    const QString screensaverWindow = qEnvironmentVariable("XSCREENSAVER_WINDOW");
    const Arguments earlyArguments = Arguments::parse(early, screensaverWindow);
    int exitCode = 0;
    if (endsAtOnce(earlyArguments, program, &exitCode))
        return exitCode;
    // The window system is fixed when the application object is made; the
    // preview's and a hosted run's host is an X11 window, which only the X11
    // platform can draw in, also where the toolkit would choose Wayland.
    const bool hostIsX11 =
        earlyArguments.run == Arguments::Run::Preview || earlyArguments.run == Arguments::Run::Hosted;
    platform::chooseWindowSystem(hostIsX11 ? platform::WindowSystemNeed::X11 : platform::WindowSystemNeed::Any);
    const QString displayError = DisplayCheck::unreachableDisplay(early, QProcessEnvironment::systemEnvironment());
    if (!displayError.isEmpty()) {
        printError(displayError);
        return kDisplayError;
    }

    // Frames at each screen's device pixels; set before the application object, as the toolkit requires.
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QtApplication application(argc, argv);
    QCoreApplication::setApplicationVersion(QStringLiteral(VESPERA_VERSION));
    platform::quitOnTerminationSignals();
    const Arguments arguments = Arguments::parse(QCoreApplication::arguments(), screensaverWindow);
    if (endsAtOnce(arguments, program, &exitCode))
        return exitCode;

    std::unique_ptr<ScreenWindows> windows;
    std::unique_ptr<HostedWindow> hosted;
    QtDialogSetting* settings = nullptr;
    Preview* preview = nullptr;

    switch (arguments.run) {
    case Arguments::Run::FullScreen:
        windows = openFullScreenWindows();
        break;
    case Arguments::Run::Preview:
        preview = new Preview(arguments.hostWindow, nullptr);
        if (!preview->isEmbedded())
            explainMissingHost(QCoreApplication::arguments(), arguments.hostWindow);
        preview->show();
        break;
    case Arguments::Run::Hosted:
        if (!openHostedWindows(arguments.hostWindow, &hosted, &windows)) {
            printError(QStringLiteral("no window 0x%1 (%2) to draw in")
                           .arg(arguments.hostWindow, 0, 16)
                           .arg(arguments.hostWindow));
            return kHostError;
        }
        break;
    default:
        // Settings run: the settings dialog, whose destructor saves the settings.
        settings = new QtDialogSetting(nullptr);
        g_settingsUnsaved = true;
        std::atexit(saveSettingsAtExit);
        settings->show();
        break;
    }

    // A clock runs for hours on a small part of the code and data it touched to start.
    if (!settings)
        QTimer::singleShot(kStartedMs, &application, [] { platform::releaseStartupMemory(); });

    const int result = application.exec();

    // Windows first, then the dialog (which saves), then the preview; the
    // application object, which owns the active face, goes last.
    windows.reset();
    hosted.reset();
    // A dialog the user closed waits for the answer on the display; one
    // still open was ended from outside (a signal), where nobody would.
    const bool closedByUser = settings && !settings->isVisible();
    platform::SaveOutcome saved;
    const QMetaObject::Connection noteSave = QObject::connect(
        &application, &QtApplication::settingsSaved, [&saved](const platform::SaveOutcome& outcome) { saved = outcome; });
    delete settings;
    QObject::disconnect(noteSave);
    g_settingsUnsaved = false;
    delete preview;
    if (!saved.saved())
        exitCode = savereport::tell(saved, closedByUser);
    else
        exitCode = result;
    // Under Wayland the toolkit's teardown can freeze unless the connection
    // has settled first (see platform/windowsystem_linux.cpp).
    platform::settleWindowSystem();
    return exitCode;
}

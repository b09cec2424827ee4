#include "app/arguments.h"
#include "app/mainwindow.h"
#include "app/preview.h"
#include "app/qtapplication.h"
#include "platform/quitsignals.h"
#include "platform/windowsystem.h"
#include "ui/qtdialogsetting.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVector>

#include <memory>

namespace {

using FullScreenWindows = QVector<std::shared_ptr<MainWindow>>;

// One clock window per screen, in the toolkit's order of the screens.
FullScreenWindows openFullScreenWindows()
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    FullScreenWindows windows(screens.size());
    for (int i = 0; i < screens.size(); ++i) {
        windows[i] = std::make_shared<MainWindow>(nullptr);
        // A window goes full screen on the screen that holds its position.
        windows[i]->move(screens[i]->geometry().center());
    }
    for (int i = 0; i < screens.size(); ++i) {
        // Without a window manager (a bare X server, a kiosk) nobody honours
        // the full-screen request, so the window takes its screen's geometry
        // itself.
        windows[i]->setGeometry(screens[i]->geometry());
        windows[i]->showFullScreen();
    }
    return windows;
}

} // namespace

int main(int argc, char** argv)
{
    // The window system is fixed when the application object is made; the
    // preview's host is an X11 window.
    platform::chooseWindowSystem(Arguments::parse(argc, argv).run == Arguments::Run::Preview
                                     ? platform::WindowSystemNeed::X11
                                     : platform::WindowSystemNeed::Any);
    QtApplication application(argc, argv);
    platform::quitOnTerminationSignals();
    const Arguments arguments = Arguments::parse(QCoreApplication::arguments());

    FullScreenWindows windows;
    QtDialogSetting* settings = nullptr;
    Preview* preview = nullptr;

    switch (arguments.run) {
    case Arguments::Run::FullScreen:
        windows = openFullScreenWindows();
        break;
    case Arguments::Run::Preview:
        preview = new Preview(arguments.hostWindow, nullptr);
        preview->show();
        break;
    case Arguments::Run::Settings:
        // Settings run: the settings dialog, whose destructor saves the settings.
        settings = new QtDialogSetting(nullptr);
        settings->show();
        break;
    }

    const int result = application.exec();

    // Windows first, then the dialog (which saves), then the preview; the
    // application object, which owns the active face, goes last.
    windows.clear();
    delete settings;
    delete preview;
    // Under Wayland the toolkit's teardown can freeze unless the connection
    // has settled first (see platform/windowsystem_linux.cpp).
    platform::settleWindowSystem();
    return result;
}

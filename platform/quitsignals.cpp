#include "platform/quitsignals.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

namespace platform {

void requestQuit()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    // quit() does nothing while no event loop runs, as when start-up still
    // processes events before the loop; ask again once the loop runs.
    if (QThread::currentThread() != app->thread() || QThread::currentThread()->loopLevel() == 0) {
        QMetaObject::invokeMethod(app, [] { requestQuit(); }, Qt::QueuedConnection);
        return;
    }
    QCoreApplication::quit();
}

} // namespace platform

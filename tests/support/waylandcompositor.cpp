/*
 * Runs a private sway for tests and drives it through command line tools rather than through a
 * Wayland connection of its own. The constructor launches sway with a written configuration, then
 * polls until its sockets, both outputs and a lasting keyboard are there; only then does m_running
 * turn true. Queries, commands, screenshots and keys each start a short-lived tool against the
 * found sockets and give an empty or false result while m_running is false. Stopping ends the
 * keyboard first and then sway.
 */
#include "support/waylandcompositor.h"

#include "support/otheruser.h"
#include "support/processes.h"
#include "support/vesperarun.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QThread>

#include <unistd.h>

namespace testsupport {

namespace {

// Bounds the launch of sway, and then once more the whole of waitUntilReady: sockets, outputs and
// keyboard share one timer.
constexpr int kStartTimeoutMs = 15000;
constexpr int kToolTimeoutMs = 10000;
constexpr int kPollMs = 50;
// wtype sleeps this long before typing nothing: a keyboard that stays, so
// that each key typed later reaches a client whose keyboard is already set up.
const QString kKeyboardHoldMs = QStringLiteral("86400000");

// Two headless outputs side by side.
const QString kHeadlessConfig = QStringLiteral(
    "xwayland disable\n"
    "output HEADLESS-1 mode 1920x1080 position 0 0\n"
    "output HEADLESS-2 mode 1280x1024 position 1920 0\n"
    "exec swaymsg create_output\n");

// Has to agree with the configuration above, since waitUntilReady compares the rectangles exactly.
// The second output starts at x 1920, the width of the first, and comes from the create_output
// command.
const QVector<QPair<QString, QRect>> kHeadlessOutputs = {
    {QStringLiteral("HEADLESS-1"), QRect(0, 0, 1920, 1080)},
    {QStringLiteral("HEADLESS-2"), QRect(1920, 0, 1280, 1024)},
};

// Two outputs in windows of an X server (1024 x 768 each), the second at
// scale 2; closing an output's window removes the output.
const QString kX11Config = QStringLiteral(
    "xwayland disable\n"
    "output X11-1 position 0 0\n"
    "output X11-2 position 1024 0 scale 2\n");

// Rectangles are in layout units, so the second window's 1024 x 768 pixels at scale 2 become 512 x
// 384.
const QVector<QPair<QString, QRect>> kX11Outputs = {
    {QStringLiteral("X11-1"), QRect(0, 0, 1024, 768)},
    {QStringLiteral("X11-2"), QRect(1024, 0, 512, 384)},
};

// A missing key reads as 0, so a node without a rectangle gives an empty one.
QRect rectOf(const QJsonObject& node)
{
    const QJsonObject rect = node.value(QStringLiteral("rect")).toObject();
    return QRect(rect.value(QStringLiteral("x")).toInt(), rect.value(QStringLiteral("y")).toInt(),
                 rect.value(QStringLiteral("width")).toInt(), rect.value(QStringLiteral("height")).toInt());
}

// Walks sway's tree depth first, passing the name of the enclosing output down, and appends the
// windows of the process in the order met.
void collectViews(const QJsonObject& node, const QString& output, qint64 pid, QVector<WaylandView>& views)
{
    const QString type = node.value(QStringLiteral("type")).toString();
    // An output node names itself for everything below it; other nodes hand on the name they were
    // given.
    const QString here = type == QLatin1String("output") ? node.value(QStringLiteral("name")).toString() : output;
    // Containers that only group others carry no pid, read as 0 here, and so do not match a real
    // process id.
    if ((type == QLatin1String("con") || type == QLatin1String("floating_con"))
        && node.value(QStringLiteral("pid")).toVariant().toLongLong() == pid) {
        WaylandView view;
        view.id = node.value(QStringLiteral("id")).toVariant().toLongLong();
        view.output = here;
        view.rect = rectOf(node);
        view.fullScreen = node.value(QStringLiteral("fullscreen_mode")).toInt() != 0;
        view.focused = node.value(QStringLiteral("focused")).toBool();
        views.append(view);
    }
    // Floating windows hang in a list of their own, so both are followed, the tiled ones first.
    for (const char* children : {"nodes", "floating_nodes"}) {
        const QJsonArray nodes = node.value(QLatin1String(children)).toArray();
        for (const QJsonValue& child : nodes)
            collectViews(child.toObject(), here, pid, views);
    }
}


} // namespace

WaylandCompositor::WaylandCompositor(const QString& x11Display)
    : m_x11Display(x11Display)
    , m_outputs(x11Display.isEmpty() ? kHeadlessOutputs : kX11Outputs)
{
    // waitUntilReady uses the directory and the process that start makes, so it runs only after
    // start succeeded. A failure does not throw; callers check isRunning and read failure.
    m_running = start() && waitUntilReady();
    // m_sway is still null when start gave up before the launch.
    if (!m_running && m_sway)
        m_failure += QStringLiteral("; sway printed: ") + QString::fromLocal8Bit(m_sway->readAll());
}

WaylandCompositor::~WaylandCompositor()
{
    // Ends the processes while the runtime directory still exists.
    stop();
}

bool WaylandCompositor::start()
{
    // Looks for all the tools up front, so that a missing one is named at once instead of showing
    // up later as a timeout.
    for (const char* tool : {"sway", "swaymsg", "grim", "wtype"}) {
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty()) {
            m_failure = QStringLiteral("%1 is not installed (./test.sh installs it)").arg(QLatin1String(tool));
            return false;
        }
    }
    m_runtime = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/vespera-sway-XXXXXX"));
    if (!m_runtime->isValid()) {
        m_failure = QStringLiteral("no runtime directory: ") + m_runtime->errorString();
        return false;
    }
    const QString runtime = m_runtime->path();
    // sway refuses to run as root; a root test hands it to nobody.
    auto sway = std::make_unique<UserProcess>();
    if (::geteuid() == 0) {
        const UnprivilegedUser nobody = unprivilegedUser();
        if (!nobody.failure.isEmpty()) {
            m_failure = nobody.failure;
            return false;
        }
        sway->uid = nobody.uid;
        sway->gid = nobody.gid;
        // The compositor owns its runtime directory (it checks); the tests,
        // as root, reach its socket by absolute path all the same.
        if (::chown(QFile::encodeName(runtime).constData(), sway->uid, sway->gid) != 0) {
            m_failure = QStringLiteral("cannot hand %1 to nobody").arg(runtime);
            return false;
        }
    }
    const QString config = runtime + QStringLiteral("/config");
    QFile file(config);
    const QByteArray configText = (m_x11Display.isEmpty() ? kHeadlessConfig : kX11Config).toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(configText) != configText.size()) {
        m_failure = QStringLiteral("cannot write ") + config;
        return false;
    }
    // Closing flushes the text to disk before sway reads it.
    file.close();
    // Under root the file belongs to root while sway runs as another user, who reads it through
    // the permission for others.
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);

    // Built from nothing, so that no display, session or wlroots variable of the surrounding
    // desktop reaches sway.
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
    environment.insert(QStringLiteral("HOME"), runtime);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    if (m_x11Display.isEmpty()) {
        environment.insert(QStringLiteral("WLR_BACKENDS"), QStringLiteral("headless"));
    } else {
        environment.insert(QStringLiteral("WLR_BACKENDS"), QStringLiteral("x11"));
        environment.insert(QStringLiteral("WLR_X11_OUTPUTS"), QString::number(kX11Outputs.size()));
        environment.insert(QStringLiteral("DISPLAY"), m_x11Display);
    }
    // Lets sway start with no input devices, and the pixman renderer below draws in software, so
    // neither real input hardware nor a GPU is needed.
    environment.insert(QStringLiteral("WLR_LIBINPUT_NO_DEVICES"), QStringLiteral("1"));
    environment.insert(QStringLiteral("WLR_RENDERER"), QStringLiteral("pixman"));
    sway->setProcessEnvironment(environment);
    // Merged so that the failure message can show both output streams with a single read.
    sway->setProcessChannelMode(QProcess::MergedChannels);
    sway->start(QStringLiteral("sway"), {QStringLiteral("-c"), config});
    // Handed to the member before the wait, so that the constructor can read its output, and stop
    // can end it, even when the start fails.
    m_sway = std::move(sway);
    if (!m_sway->waitForStarted(kStartTimeoutMs)) {
        m_failure = QStringLiteral("sway did not start: ") + m_sway->errorString();
        return false;
    }
    return true;
}

bool WaylandCompositor::waitUntilReady()
{
    const QDir runtime(m_runtime->path());
    QElapsedTimer timer;
    timer.start();
    // The sockets first, then both outputs in place.
    while (m_socket.isEmpty() || m_ipcSocket.isEmpty()) {
        if (m_sway->state() == QProcess::NotRunning || timer.elapsed() > kStartTimeoutMs) {
            m_failure = QStringLiteral("sway made no sockets in %1").arg(runtime.path());
            return false;
        }
        QThread::msleep(kPollMs);
        // Sockets are listed only with the System filter. The lock file beside a socket, such as
        // wayland-1.lock for wayland-1, is not one to connect to.
        const QStringList sockets = runtime.entryList({QStringLiteral("wayland-*")}, QDir::System);
        for (const QString& name : sockets) {
            if (!name.endsWith(QLatin1String(".lock")))
                m_socket = runtime.filePath(name);
        }
        const QStringList ipc = runtime.entryList({QStringLiteral("sway-ipc.*.sock")}, QDir::System);
        if (!ipc.isEmpty())
            m_ipcSocket = runtime.filePath(ipc.first());
    }
    for (;;) {
        QByteArray json;
        // Counted afresh in each round, as outputs may appear, move or change size between two
        // polls.
        int placed = 0;
        if (runTool(QStringLiteral("swaymsg"), {QStringLiteral("-s"), m_ipcSocket, QStringLiteral("-r"),
                                                QStringLiteral("-t"), QStringLiteral("get_outputs")},
                    &json)) {
            const QJsonArray outputs = QJsonDocument::fromJson(json).array();
            for (const QJsonValue& value : outputs) {
                const QJsonObject output = value.toObject();
                for (const auto& expected : m_outputs) {
                    // Being listed is not enough: an output counts once it is active and exactly
                    // at its expected place, so tests can rely on the fixed coordinates.
                    if (output.value(QStringLiteral("name")).toString() == expected.first
                        && output.value(QStringLiteral("active")).toBool() && rectOf(output) == expected.second)
                        ++placed;
                }
            }
        }
        if (placed == m_outputs.size())
            break;
        if (m_sway->state() == QProcess::NotRunning || timer.elapsed() > kStartTimeoutMs) {
            m_failure = QStringLiteral("sway did not place both outputs: ") + QString::fromUtf8(json);
            return false;
        }
        QThread::msleep(kPollMs);
    }
    // A keyboard that stays for the whole run: without it the seat has none,
    // and each typed key would first have to make clients set one up.
    m_keyboard.setProcessEnvironment(clientEnvironment());
    m_keyboard.start(QStringLiteral("wtype"), {QStringLiteral("-s"), kKeyboardHoldMs});
    // The wtype process has to connect before its keyboard joins the seat, so its start alone
    // proves nothing; sway is asked until it lists one.
    for (;;) {
        QByteArray json;
        runTool(QStringLiteral("swaymsg"),
                {QStringLiteral("-s"), m_ipcSocket, QStringLiteral("-r"), QStringLiteral("-t"), QStringLiteral("get_inputs")},
                &json);
        const QJsonArray inputs = QJsonDocument::fromJson(json).array();
        for (const QJsonValue& input : inputs) {
            if (input.toObject().value(QStringLiteral("type")).toString() == QLatin1String("keyboard"))
                return true;
        }
        // The timer still runs from the top of the function, so slow outputs leave less time for
        // the keyboard.
        if (m_keyboard.state() == QProcess::NotRunning || timer.elapsed() > kStartTimeoutMs) {
            m_failure = QStringLiteral("no keyboard in the seat: ") + QString::fromLocal8Bit(m_keyboard.readAll());
            return false;
        }
        QThread::msleep(kPollMs);
    }
}

QVector<WaylandView> WaylandCompositor::views(qint64 pid)
{
    QVector<WaylandView> views;
    QByteArray json;
    // An empty result can mean no windows, a failed query or a stopped compositor.
    if (m_running
        && runTool(QStringLiteral("swaymsg"),
                   {QStringLiteral("-s"), m_ipcSocket, QStringLiteral("-r"), QStringLiteral("-t"), QStringLiteral("get_tree")},
                   &json))
        collectViews(QJsonDocument::fromJson(json).object(), QString(), pid, views);
    return views;
}

QVector<WaylandView> WaylandCompositor::waitForViews(qint64 pid, int count, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    QVector<WaylandView> found = views(pid);
    // Waits for the exact count in both directions, so a count of 0 waits for windows to close.
    // After the timeout the last list is returned as it is, so callers have to check its size. One
    // slow query can overrun the limit, as a tool has its own 10 s.
    while (found.size() != count && timer.elapsed() < timeoutMs) {
        QThread::msleep(kPollMs);
        found = views(pid);
    }
    return found;
}

bool WaylandCompositor::command(const QString& command)
{
    // The double dash ends swaymsg's options, so a command that begins with a dash is still passed
    // to sway.
    return m_running && runTool(QStringLiteral("swaymsg"), {QStringLiteral("-s"), m_ipcSocket, QStringLiteral("--"), command});
}

QImage WaylandCompositor::screenshot(const QString& output)
{
    QByteArray png;
    // The final dash makes grim write the picture to its standard output, from where it is decoded
    // without a file.
    if (!m_running || !runTool(QStringLiteral("grim"), {QStringLiteral("-o"), output, QStringLiteral("-")}, &png))
        return QImage();
    return QImage::fromData(png, "PNG");
}

bool WaylandCompositor::typeKey(const QString& key)
{
    return m_running && runTool(QStringLiteral("wtype"), {QStringLiteral("-k"), key});
}

void WaylandCompositor::stop()
{
    // Cleared first, so that later queries and commands return at once instead of calling tools on
    // a dead socket.
    m_running = false;
    for (QProcess* process : {&m_keyboard, m_sway.get()}) {
        // Skips a sway that was never created and processes already ended, which lets the
        // destructor call this again after an explicit stop.
        if (!process || process->state() == QProcess::NotRunning)
            continue;
        process->terminate();
        // Each process gets 3 s to end by itself before it is killed; the wait after that collects
        // a killed one.
        if (!process->waitForFinished(3000))
            process->kill();
        process->waitForFinished(1000);
    }
}

bool WaylandCompositor::runTool(const QString& program, const QStringList& arguments, QByteArray* output)
{
    // The namespace is spelled out because the member of the same name hides the free function.
    return testsupport::runTool(program, arguments, clientEnvironment(), output, kToolTimeoutMs);
}

QProcessEnvironment WaylandCompositor::clientEnvironment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The socket is an absolute path, which Wayland clients use as it stands, so XDG_RUNTIME_DIR
    // need not point at sway's directory.
    environment.insert(QStringLiteral("WAYLAND_DISPLAY"), m_socket);
    // Without DISPLAY a tool cannot fall back to an X server.
    environment.remove(QStringLiteral("DISPLAY"));
    return environment;
}

// Works through the run's overrides, so it has to be called before the run starts, with a
// compositor whose socket is already known.
void enterWaylandSession(VesperaRun& run, const WaylandCompositor& compositor)
{
    run.setEnvironment(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
    run.setEnvironment(QStringLiteral("WAYLAND_DISPLAY"), compositor.socket());
    // Null strings leave these two out, which also cancels the xcb platform that VesperaRun::start
    // sets by itself.
    run.setEnvironment(QStringLiteral("DISPLAY"), QString());
    run.setEnvironment(QStringLiteral("QT_QPA_PLATFORM"), QString());
}

} // namespace testsupport

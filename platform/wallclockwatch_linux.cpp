#include "platform/wallclockwatch.h"

#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <ctime>
#include <sys/inotify.h>
#include <sys/timerfd.h>
#include <unistd.h>

// The kernel ends a timer of the wall clock that asked to be cancelled on a set as soon as the clock is set,
// by hand, by a time server's step or on resuming from sleep, whatever the timer's own time. The zone is a
// file that a change of time zone replaces.

namespace platform {

namespace {

// A timer's own time, far enough that it never comes first: it is there only to be cancelled.
constexpr time_t kFarSeconds = 365 * 24 * 3600;

int openClockTimer()
{
    return timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
}

// Arms the timer anew; a timer cancelled by a set stays so until armed again.
bool armClockTimer(int fd)
{
    timespec now{};
    if (clock_gettime(CLOCK_REALTIME, &now) != 0)
        return false;
    itimerspec when{};
    when.it_value.tv_sec = now.tv_sec > LONG_MAX - kFarSeconds ? LONG_MAX : now.tv_sec + kFarSeconds;
    return timerfd_settime(fd, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &when, nullptr) == 0;
}

// The C library reads the local time zone from its file and, where no TZ names the zone, looks at the file's
// status each time the local time is read: seven times a frame. While a watch hears of the file's changes, TZ
// names the file, so that the library reads it once and then only when TZ changes; a change heard names the
// file in other words for a moment, which makes the library read it anew.
struct ZoneNaming {
    int holders = 0;
    // What TZ holds while the zone is named, and whether it was set here rather than by the user.
    QByteArray named;
    bool setHere = false;
};

ZoneNaming& zoneNaming()
{
    static ZoneNaming naming;
    return naming;
}

// Names the zone file in TZ for a watch that hears of its changes; returns false where TZ names something
// else, which the library follows by itself.
bool holdZoneNaming(const QString& zoneFile)
{
    ZoneNaming& naming = zoneNaming();
    const QByteArray wanted = ':' + QFile::encodeName(zoneFile);
    const QByteArray current = qgetenv("TZ");
    // With or without the leading colon, which the library passes over.
    const bool namesFile = current == wanted || current == wanted.mid(1);
    if (naming.holders > 0) {
        if (current != naming.named || !namesFile)
            return false;
        ++naming.holders;
        return true;
    }
    if (!qEnvironmentVariableIsSet("TZ") && zoneFile == WallClockWatch::defaultZoneFile()) {
        qputenv("TZ", wanted);
        naming.setHere = true;
    } else if (!namesFile) {
        return false;
    }
    naming.named = qgetenv("TZ");
    naming.holders = 1;
    tzset();
    return true;
}

void releaseZoneNaming()
{
    ZoneNaming& naming = zoneNaming();
    if (--naming.holders > 0)
        return;
    // TZ as it was, unless someone has set it since.
    if (naming.setHere && qgetenv("TZ") == naming.named)
        qunsetenv("TZ");
    naming = ZoneNaming();
}

// Makes the library read the named zone file anew: another name for the same file, then the held one.
void rereadZone(const QString& zoneFile)
{
    const ZoneNaming& naming = zoneNaming();
    if (naming.holders == 0 || qgetenv("TZ") != naming.named)
        return;
    const QFileInfo zone(zoneFile);
    qputenv("TZ", QFile::encodeName(zone.absolutePath() + QStringLiteral("/./") + zone.fileName()));
    tzset();
    qputenv("TZ", naming.named);
    tzset();
}

} // namespace

struct WallClockWatch::Watch {
    int clockTimer = -1;
    int zoneEvents = -1;
    QString zoneFile;
    QString zoneName;
    bool namesZone = false;
    std::unique_ptr<QSocketNotifier> clockNotifier;
    std::unique_ptr<QSocketNotifier> zoneNotifier;

    ~Watch()
    {
        if (namesZone)
            releaseZoneNaming();
        clockNotifier.reset();
        zoneNotifier.reset();
        if (clockTimer >= 0)
            close(clockTimer);
        if (zoneEvents >= 0)
            close(zoneEvents);
    }

    // Empties the timer; returns true when the clock was set.
    bool clockWasSet()
    {
        std::uint64_t expirations = 0;
        const ssize_t got = read(clockTimer, &expirations, sizeof expirations);
        const bool set = got < 0 && errno == ECANCELED;
        if (set || got == ssize_t(sizeof expirations))
            armClockTimer(clockTimer);
        return set;
    }

    // Reads what the folder told; returns true when it names the zone's file.
    bool zoneChanged()
    {
        alignas(inotify_event) char buffer[4096];
        bool named = false;
        for (;;) {
            const ssize_t got = read(zoneEvents, buffer, sizeof buffer);
            if (got <= 0)
                break;
            for (ssize_t at = 0; at + ssize_t(sizeof(inotify_event)) <= got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if ((event->mask & IN_Q_OVERFLOW)
                    || (event->len > 0 && QFile::decodeName(event->name) == zoneName))
                    named = true;
                at += ssize_t(sizeof(inotify_event)) + ssize_t(event->len);
            }
        }
        return named;
    }
};

WallClockWatch::WallClockWatch(QObject* parent, const QString& zoneFile)
    : QObject(parent)
    , m_watch(std::make_unique<Watch>())
{
    setObjectName(QStringLiteral("WallClockWatch"));
    Watch& watch = *m_watch;
    watch.clockTimer = openClockTimer();
    if (watch.clockTimer >= 0 && armClockTimer(watch.clockTimer)) {
        watch.clockNotifier = std::make_unique<QSocketNotifier>(watch.clockTimer, QSocketNotifier::Read);
        connect(watch.clockNotifier.get(), &QSocketNotifier::activated, this, [this] {
            if (m_watch->clockWasSet())
                emit changed();
        });
    }
    // The folder, not the file: a new zone replaces the file, or the link that names it.
    const QFileInfo zone(zoneFile);
    watch.zoneFile = zone.absoluteFilePath();
    watch.zoneName = zone.fileName();
    watch.zoneEvents = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (watch.zoneEvents >= 0 && !watch.zoneName.isEmpty()
        && inotify_add_watch(watch.zoneEvents, QFile::encodeName(zone.absolutePath()).constData(),
                             IN_CREATE | IN_MOVED_TO | IN_CLOSE_WRITE | IN_DELETE | IN_MOVED_FROM | IN_ATTRIB)
            >= 0) {
        watch.zoneNotifier = std::make_unique<QSocketNotifier>(watch.zoneEvents, QSocketNotifier::Read);
        connect(watch.zoneNotifier.get(), &QSocketNotifier::activated, this, [this] {
            if (!m_watch->zoneChanged())
                return;
            if (m_watch->namesZone)
                rereadZone(m_watch->zoneFile);
            emit changed();
        });
        watch.namesZone = holdZoneNaming(watch.zoneFile);
    }
}

WallClockWatch::~WallClockWatch() = default;

bool WallClockWatch::hearsChanges() const
{
    return m_watch->clockNotifier && m_watch->zoneNotifier;
}

QString WallClockWatch::defaultZoneFile()
{
    return QStringLiteral("/etc/localtime");
}

} // namespace platform

#pragma once

#include <QObject>
#include <QString>

#include <memory>

namespace platform {

/// Tells when the wall clock or the local time zone is set: by hand, by a time server's step, or on waking
/// from sleep. A timer counts the time that passes from its start, and without this would show the old time
/// until it ran out. While a watch hears of changes to the system's zone file and no TZ names another zone,
/// TZ names that file, so that the C library need not look at the file each time the local time is read.
class WallClockWatch : public QObject
{
    Q_OBJECT

public:
    /// Starts watching the wall clock and zoneFile, the file the C library reads the local time zone from.
    explicit WallClockWatch(QObject* parent = nullptr, const QString& zoneFile = defaultZoneFile());
    ~WallClockWatch() override;

    /// Returns whether the watch hears of both; where it does not, a clock looks at the time every second.
    bool hearsChanges() const;

    /// Returns the file the local time zone is read from where no TZ says otherwise.
    static QString defaultZoneFile();

signals:
    /// Tells that the wall clock or the time zone file may have been set.
    void changed();

private:
    struct Watch;
    std::unique_ptr<Watch> m_watch;
};

} // namespace platform

#pragma once

#include <QObject>
#include <QString>

class QFileSystemWatcher;

/// Tells when a picture file may have changed: written, replaced, renamed or removed, as the file system
/// reports it, so that a clock need not look at the file to notice.
class PictureWatch : public QObject
{
    Q_OBJECT

public:
    explicit PictureWatch(QObject* parent = nullptr);
    ~PictureWatch() override;

    /// Watches this file from now on, and no other; an empty name watches nothing.
    void watch(const QString& fileName);

    /// Returns whether a change to the file would be told: no file is watched, or its folder is.
    bool isWatching() const;

signals:
    /// Tells that the file, or the folder holding it, changed.
    void changed();

private:
    void rewatch();
    void fileChanged();
    void watchFile();

    QString m_fileName;
    QFileSystemWatcher* m_watcher = nullptr;
};

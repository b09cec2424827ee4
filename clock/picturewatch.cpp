#include "clock/picturewatch.h"

#include <QFileInfo>
#include <QFileSystemWatcher>

PictureWatch::PictureWatch(QObject* parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("PictureWatch"));
}

PictureWatch::~PictureWatch() = default;

void PictureWatch::watch(const QString& fileName)
{
    if (fileName == m_fileName)
        return;
    m_fileName = fileName;
    rewatch();
}

void PictureWatch::rewatch()
{
    delete m_watcher;
    m_watcher = nullptr;
    if (m_fileName.isEmpty())
        return;
    m_watcher = new QFileSystemWatcher(this);
    // The folder tells of a file that is created, renamed or removed, the file of a write in place.
    m_watcher->addPath(QFileInfo(m_fileName).absolutePath());
    watchFile();
    connect(m_watcher, &QFileSystemWatcher::fileChanged, this, &PictureWatch::fileChanged);
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &PictureWatch::fileChanged);
}

bool PictureWatch::isWatching() const
{
    return m_fileName.isEmpty() || (m_watcher && !m_watcher->directories().isEmpty());
}

void PictureWatch::fileChanged()
{
    // An editor's save replaces the file, which ends the watch of the old one:
    // the new one is watched as soon as the folder tells of it.
    watchFile();
    emit changed();
}

void PictureWatch::watchFile()
{
    const QFileInfo info(m_fileName);
    if (info.exists() && !m_watcher->files().contains(info.absoluteFilePath()))
        m_watcher->addPath(info.absoluteFilePath());
}

#include "clock/picturefile.h"

PictureFile::PictureFile(const QString& path, QObject* parent)
    : QIODevice(parent)
    , m_file(path)
{
    setObjectName(QStringLiteral("PictureFile"));
}

bool PictureFile::open(OpenMode mode)
{
    if ((mode & ReadWrite) != ReadOnly || !m_file.open(QIODevice::ReadOnly))
        return false;
    // Unbuffered, so that every read of the reader arrives here as it was asked.
    return QIODevice::open(ReadOnly | Unbuffered);
}

void PictureFile::close()
{
    QIODevice::close();
    m_file.close();
}

qint64 PictureFile::size() const
{
    return m_file.size();
}

qint64 PictureFile::readData(char* data, qint64 maxSize)
{
    if (maxSize <= 0)
        return 0;
    // The device's position is the reader's; the file follows it.
    if (m_file.pos() != pos() && !m_file.seek(pos())) {
        m_overran = true;
        return -1;
    }
    if (pos() >= m_file.size())
        m_overran = true;
    const qint64 read = m_file.read(data, maxSize);
    if (read < 0)
        m_overran = true;
    return read;
}

qint64 PictureFile::writeData(const char*, qint64)
{
    return -1;
}

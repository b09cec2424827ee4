#pragma once

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QPoint>
#include <QRegion>
#include <QVector>

/// Pixels of a frame's changed regions, kept with what the face's parts over each region showed. A running
/// clock's seconds come round every minute: the same region under parts that show the same comes out as the
/// same pixels, which are copied then rather than drawn again.
class KeptRegions
{
public:
    /// What comes of asking for a region: nothing (draw it), draw it and keep what was drawn, or it was laid.
    enum class Asked { Draw, DrawAndKeep, Laid };

    /// Sets how many bytes of pixels may be kept, and forgets every region.
    void reset(qint64 budget);

    /// Looks the key up: lays its kept pixels on the image, each pixel of the region moved by move, when they
    /// are kept; otherwise tells whether the pixels drawn next are to be kept (the second time it is asked).
    Asked lay(const QByteArray& key, QImage* image, const QRegion& region, const QPoint& move);

    /// Keeps the region's pixels of the image, moved by move, for the key.
    void keep(const QByteArray& key, const QImage& image, const QRegion& region, const QPoint& move);

    /// Returns the bytes the kept pixels take.
    qint64 bytes() const { return m_bytes; }

private:
    struct Entry
    {
        bool keep = false;
        QVector<quint32> pixels;
    };
    QHash<QByteArray, Entry> m_entries;
    qint64 m_bytes = 0;
    qint64 m_budget = 0;
};

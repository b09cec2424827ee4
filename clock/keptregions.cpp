#include "clock/keptregions.h"

#include <cstring>

namespace {

// Regions asked for at most: the seconds of a minute and the minutes of some hours. A table that would hold
// more is emptied, as a clock's regions come round again soon enough.
constexpr int kMostRegions = 1024;

bool holds(const QImage& image, const QRegion& region, const QPoint& move)
{
    return image.depth() == 32 && image.rect().contains(region.boundingRect().translated(move));
}

// Calls copy(pixels of the image's row, the next row of the kept pixels, bytes) for each row of the region, in
// the order the kept pixels hold them.
template <typename Kept, typename Copy>
void eachRow(const QImage& image, const QRegion& region, const QPoint& move, Kept* kept, Copy copy)
{
    uchar* bits = const_cast<uchar*>(image.constBits());
    const qsizetype bytesPerLine = image.bytesPerLine();
    for (const QRect& rect : region) {
        const size_t rowBytes = size_t(rect.width()) * sizeof(quint32);
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            copy(bits + qsizetype(y + move.y()) * bytesPerLine + qsizetype(rect.left() + move.x()) * 4, kept,
                 rowBytes);
            kept += rect.width();
        }
    }
}

qint64 pixelsIn(const QRegion& region)
{
    qint64 count = 0;
    for (const QRect& rect : region)
        count += qint64(rect.width()) * rect.height();
    return count;
}

} // namespace

void KeptRegions::reset(qint64 budget)
{
    m_entries.clear();
    m_bytes = 0;
    m_budget = budget;
}

KeptRegions::Asked KeptRegions::lay(const QByteArray& key, QImage* image, const QRegion& region, const QPoint& move)
{
    if (m_budget <= 0 || !holds(*image, region, move))
        return Asked::Draw;
    auto found = m_entries.find(key);
    if (found == m_entries.end()) {
        if (m_entries.size() >= kMostRegions)
            reset(m_budget);
        // A region shown once (a minute's turn that comes back only in an hour) costs no copy.
        m_entries.insert(key, Entry{true, {}});
        return Asked::Draw;
    }
    if (found->pixels.isEmpty())
        return found->keep ? Asked::DrawAndKeep : Asked::Draw;
    // The image's own pixels, written in place: a painter may be drawing into it, which made it their only owner.
    eachRow(*image, region, move, found->pixels.constData(),
            [](uchar* row, const quint32* kept, size_t bytes) { std::memcpy(row, kept, bytes); });
    return Asked::Laid;
}

void KeptRegions::keep(const QByteArray& key, const QImage& image, const QRegion& region, const QPoint& move)
{
    auto found = m_entries.find(key);
    if (found == m_entries.end() || !holds(image, region, move))
        return;
    found->keep = false;
    const qint64 count = pixelsIn(region);
    const qint64 size = count * qint64(sizeof(quint32));
    // Once the budget is spent, the regions kept stay and others are drawn.
    if (m_bytes + size > m_budget)
        return;
    QVector<quint32> pixels(static_cast<int>(count));
    eachRow(image, region, move, pixels.data(),
            [](const uchar* row, quint32* kept, size_t bytes) { std::memcpy(kept, row, bytes); });
    found->pixels = std::move(pixels);
    m_bytes += size;
}

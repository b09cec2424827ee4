#include "clock/framecomposer.h"

#include "clock/drift.h"
#include "clock/facetable.h"
#include "clock/qtvisual.h"

#include <QPainter>

FrameComposer::FrameComposer()
    : m_background(nullptr)
{
}

FrameComposer::~FrameComposer() = default;

bool FrameComposer::isStale(const QDateTime& moment, const Settings& settings, const QSize& size) const
{
    if (!m_valid || size != m_size || settings != m_settings)
        return true;
    // The same settings: only the time and the picture file can change the frame.
    if (QtVisualBackground::pictureIdentity(settings) != m_picture)
        return true;
    // The face's place moves at most once a minute.
    if (settings.drift && drift::faceRect(moment, size) != m_faceRect)
        return true;
    return m_face->appearance(moment, settings) != m_appearance;
}

namespace {

// Antialiased edges and rounding may reach a pixel or two beyond a part's area.
constexpr int kPartMargin = 2;
// Beyond this share of the frame, drawing parts saves nothing over the whole frame.
constexpr qint64 kWholeFrameShare = 2;

qint64 areaOf(const QRegion& region)
{
    qint64 area = 0;
    for (const QRect& rect : region)
        area += qint64(rect.width()) * rect.height();
    return area;
}

// The face's coordinates on the image, as compose() draws them at its place and scale.
QTransform faceToImage(const QRect& place, qreal ratio)
{
    QTransform transform;
    transform.translate(place.x(), place.y());
    transform.scale(ratio, ratio);
    return transform;
}

// The image pixels a part's area may touch; none for an empty area.
QRect partRect(const QTransform& toImage, const QRectF& area)
{
    if (area.isEmpty())
        return QRect();
    return toImage.mapRect(area).toAlignedRect().adjusted(-kPartMargin, -kPartMargin, kPartMargin, kPartMargin);
}

// The image pixels a part's area may touch, added to rects.
void addPartRect(QVector<QRect>& rects, const QTransform& toImage, const QRectF& area)
{
    if (!area.isEmpty())
        rects.append(partRect(toImage, area));
}

// Pixels of changed regions kept at most: a frame's, within a bound for the largest frames. A gauge's seconds
// change a few hundredths of a frame each; sixty of them fit.
constexpr qint64 kKeptRegionsMostBytes = qint64(64) << 20;

bool sameBits(const QRectF& a, const QRectF& b)
{
    return a.x() == b.x() && a.y() == b.y() && a.width() == b.width() && a.height() == b.height();
}

template <typename Value>
void appendRaw(QByteArray& bytes, const Value& value)
{
    bytes.append(reinterpret_cast<const char*>(&value), int(sizeof value));
}

// The union of the rectangles, joined in pairs, then the pairs in pairs: adding hundreds of overlapping parts
// one by one to a region that grows with each costs milliseconds, as when every sector of a gauge changes.
QRegion unionOf(const QVector<QRect>& rects)
{
    QVector<QRegion> regions;
    regions.reserve(rects.size());
    for (const QRect& rect : rects)
        regions.append(QRegion(rect));
    while (regions.size() > 1) {
        QVector<QRegion> joined;
        joined.reserve((regions.size() + 1) / 2);
        for (int i = 0; i + 1 < regions.size(); i += 2)
            joined.append(regions[i] | regions[i + 1]);
        if (regions.size() % 2 == 1)
            joined.append(regions.last());
        regions.swap(joined);
    }
    return regions.isEmpty() ? QRegion() : regions.first();
}

} // namespace

QRegion FrameComposer::changedRegion(const QSize& size, const QVector<QtVisual::Part>& parts, bool sameBackground,
                                     const QRect& place, qreal ratio) const
{
    const QRegion whole(QRect(QPoint(0, 0), size));
    if (!sameBackground)
        return whole;
    const QTransform toImage = faceToImage(place, ratio);
    if (place != m_faceRect) {
        // The face moved (screen care): every pixel it drew lies in its old parts, every pixel it draws in
        // its new ones, and the background under both stays where it is.
        const QTransform toOldImage = faceToImage(m_faceRect, ratio);
        QVector<QRect> rects;
        rects.reserve(m_parts.size() + parts.size());
        for (const QtVisual::Part& part : m_parts)
            addPartRect(rects, toOldImage, part.area);
        for (const QtVisual::Part& part : parts)
            addPartRect(rects, toImage, part.area);
        const QRegion moved = unionOf(rects) & whole;
        return areaOf(moved) * kWholeFrameShare > areaOf(whole) ? whole : moved;
    }
    if (parts.size() != m_parts.size())
        return whole;
    QVector<QRect> rects;
    for (int i = 0; i < parts.size(); ++i) {
        if (parts[i].appearance == m_parts[i].appearance)
            continue;
        addPartRect(rects, toImage, m_parts[i].area);
        addPartRect(rects, toImage, parts[i].area);
    }
    const QRegion changed = unionOf(rects) & whole;
    return areaOf(changed) * kWholeFrameShare > areaOf(whole) ? whole : changed;
}

QRegion FrameComposer::compose(QImage& image, const QDateTime& moment, const Settings& settings, qreal pixelRatio)
{
    const QRegion changed = prepare(image.size(), &image, moment, settings, pixelRatio);
    if (!changed.isEmpty()) {
        paintInto(&image, changed);
    }
    return changed;
}

QRegion FrameComposer::prepare(const QSize& size, const QPaintDevice* device, const QDateTime& moment,
                               const Settings& settings, qreal pixelRatio)
{
    QtVisual* visual = face(settings);
    const QRect place = settings.drift ? drift::faceRect(moment, size) : QRect(QPoint(0, 0), size);
    const qreal ratio = pixelRatio > 0 ? pixelRatio : 1.0;
    const QVector<QtVisual::Part> parts =
        visual->parts(QRectF(0, 0, place.width() / ratio, place.height() / ratio), moment, settings, device);
    // Taken before drawing: a file replaced while it is read shows at the next check.
    const platform::FileIdentity picture = QtVisualBackground::pictureIdentity(settings);
    // The same settings, size, scale and picture file: only the face's parts and place can differ.
    const bool sameBackground = m_valid && size == m_size && settings == m_settings && ratio == m_ratio
        && picture == m_picture;
    const QRegion changed = changedRegion(size, parts, sameBackground, place, ratio);
    // The pixels kept lie over what stays from frame to frame: another background or place forgets them.
    const bool sameGround = sameBackground && place == m_faceRect;
    if (!sameGround)
        m_keptRegions.reset(qMin(kKeptRegionsMostBytes, qint64(size.width()) * size.height() * 4));
    // A part that lies where it lay keeps its pixels' rectangle: most of a gauge's hundreds of parts do.
    const bool sameParts = sameGround && parts.size() == m_parts.size() && m_partRects.size() == parts.size();
    const QTransform toImage = faceToImage(place, ratio);
    m_partRects.resize(parts.size());
    for (int i = 0; i < parts.size(); ++i) {
        if (!sameParts || !sameBits(parts[i].area, m_parts[i].area))
            m_partRects[i] = partRect(toImage, parts[i].area);
    }
    m_picture = picture;
    m_faceRect = place;
    m_ratio = ratio;
    m_parts = parts;
    m_valid = true;
    m_settings = settings;
    m_size = size;
    m_moment = moment;
    m_appearance = visual->appearance(moment, settings);
    return changed;
}

QByteArray FrameComposer::regionKey(const QRegion& region) const
{
    QByteArray key;
    key.reserve(1024);
    appendRaw(key, region.rectCount());
    for (const QRect& rect : region)
        appendRaw(key, rect);
    const QRect bounds = region.boundingRect();
    for (int i = 0; i < m_parts.size(); ++i) {
        const QRect& rect = m_partRects[i];
        if (rect.isEmpty() || !bounds.intersects(rect) || !region.intersects(rect))
            continue;
        const QtVisual::Part& part = m_parts[i];
        appendRaw(key, i);
        appendRaw(key, part.area);
        appendRaw(key, part.appearance.size());
        key.append(reinterpret_cast<const char*>(part.appearance.constData()),
                   part.appearance.size() * int(sizeof(QChar)));
    }
    return key;
}

void FrameComposer::paintInto(QImage* image, const QRegion& region, const QPoint& origin)
{
    if (!m_valid || region.isEmpty())
        return;
    // A region of a frame is the background and the parts over it: the same region under parts that show the
    // same, drawn before, is copied from what it gave then. Its pixels are the image's own only where they
    // land one to one.
    const QPoint move = -origin;
    const bool keepable = region != QRegion(QRect(QPoint(0, 0), m_size)) && image->devicePixelRatioF() == 1.0
        && (image->format() == QImage::Format_RGB32 || image->format() == QImage::Format_ARGB32_Premultiplied);
    QByteArray key;
    KeptRegions::Asked asked = KeptRegions::Asked::Draw;
    if (keepable) {
        key = regionKey(region);
        asked = m_keptRegions.lay(key, image, region, move);
        if (asked == KeptRegions::Asked::Laid)
            return;
    }
    {
        QPainter painter(image);
        if (!origin.isNull())
            painter.translate(move);
        paint(&painter, region);
    }
    if (asked == KeptRegions::Asked::DrawAndKeep)
        m_keptRegions.keep(key, *image, region, move);
}

void FrameComposer::paint(QPainter* painter, const QRegion& region)
{
    if (!m_valid || region.isEmpty())
        return;
    QtVisual* visual = face(m_settings);
    const QRect whole(QPoint(0, 0), m_size);
    painter->save();
    // A frame is laid out in device pixels: a high-DPI window's painter, which counts logical ones, is
    // brought back to them.
    const qreal deviceRatio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    if (deviceRatio != 1.0)
        painter->scale(1.0 / deviceRatio, 1.0 / deviceRatio);
    // A window's painter starts with the window's colours: every frame starts from the same state.
    painter->setPen(QPen());
    painter->setBackground(Qt::white);
    // Everything is drawn, clipped to the region: each pixel there comes out as in a whole frame.
    if (region != QRegion(whole))
        painter->setClipRegion(region);
    m_background.draw(painter, QRectF(whole), m_moment, m_settings);
    painter->setBrush(Qt::NoBrush);
    painter->setFont(m_settings.fontText);
    // The face is laid out at the origin of its place; moving the origin moves the whole face.
    // Without drift and scaling the painter keeps its plain transformation.
    if (!m_faceRect.topLeft().isNull())
        painter->translate(m_faceRect.topLeft());
    if (m_ratio != 1.0)
        painter->scale(m_ratio, m_ratio);
    visual->draw(painter, QRectF(0, 0, m_faceRect.width() / m_ratio, m_faceRect.height() / m_ratio), m_moment,
                 m_settings);
    painter->restore();
}

int FrameComposer::msecsToNextCheck(const QDateTime& moment, const Settings& settings, Longest longest)
{
    constexpr int kSecondMs = 1000;
    // One millisecond into the next second, so that the reading then is already the new one.
    const int toNextSecond = kSecondMs - moment.time().msec() + 1;
    if (toNextSecond <= kFrameIntervalMs)
        return toNextSecond;
    // Whether the face shows finer steps is asked of the wall clock's reading taken as UTC: a step of local
    // time converts to the time zone and back, and the C library looks at the zone's file each time.
    const QDateTime wallClock(moment.date(), moment.time(), Qt::UTC);
    const QtVisual* visual = face(settings);
    const QString shown = visual->appearance(wallClock, settings);
    if (visual->appearance(wallClock.addMSecs(kFrameIntervalMs), settings) != shown)
        return kFrameIntervalMs;
    if (longest == Longest::Second)
        return toNextSecond;
    // The first turn of a second that shows something else: a face of minutes or of the date alone sleeps
    // until the minute turns, rather than waking each second to find nothing changed.
    const int toNextMinute = toNextSecond + (59 - moment.time().second()) * kSecondMs;
    int wait = toNextSecond;
    while (wait < toNextMinute && visual->appearance(wallClock.addMSecs(wait), settings) == shown)
        wait += kSecondMs;
    // The face's place moves with the minutes since the epoch, which turn with the zone's own but for a zone
    // whose offset from UTC is not whole minutes.
    if (settings.drift && wait > toNextSecond) {
        constexpr qint64 kMinuteMs = 60 * kSecondMs;
        const qint64 intoMinute = ((moment.toMSecsSinceEpoch() % kMinuteMs) + kMinuteMs) % kMinuteMs;
        wait = int(qMin<qint64>(wait, kMinuteMs - intoMinute + 1));
    }
    return wait;
}

void FrameComposer::invalidate()
{
    m_valid = false;
}

QtVisual* FrameComposer::face(const Settings& settings)
{
    if (!m_face || settings.mode != m_faceMode) {
        m_face.reset(facetable::make(settings.mode, nullptr));
        m_faceMode = settings.mode;
    }
    return m_face.get();
}

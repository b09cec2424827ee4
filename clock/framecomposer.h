#pragma once

#include "clock/keptregions.h"
#include "clock/qtvisual.h"
#include "clock/qtvisualbackground.h"
#include "clock/settings.h"
#include "platform/fileidentity.h"

#include <QDateTime>
#include <QImage>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <QString>

#include <memory>


/// Makes clock frames, the background and then the face of the settings' Mode, and tells whether the
/// frame of a moment would differ from the last one made: the widget, the benchmark and the tests all
/// draw through it.
class FrameComposer
{
public:
    FrameComposer();
    ~FrameComposer();
    FrameComposer(const FrameComposer&) = delete;
    FrameComposer& operator=(const FrameComposer&) = delete;

    /// Returns true when the frame of the moment would differ from the last one composed at this size.
    bool isStale(const QDateTime& moment, const Settings& settings, const QSize& size) const;

    /// Draws the frame of the moment into the image and remembers what it was made from; returns the part of
    /// the image that changed. When the image holds the last frame composed, only the face's parts whose
    /// picture changed are drawn again, background and all, to the same pixels a whole frame would have.
    /// The background is laid out in the image's pixels; the face is drawn pixelRatio image pixels to one of
    /// its own, so that a high-DPI screen gets the layout of its logical size at the sharpness of its device
    /// pixels.
    QRegion compose(QImage& image, const QDateTime& moment, const Settings& settings, qreal pixelRatio = 1.0);

    /// Takes the frame of the moment on a device of the given size as the one paint() draws, as compose()
    /// does without drawing it; returns the part of the device that changed since the last frame taken,
    /// which must be painted before anything else is composed. The device lays out the face's text.
    QRegion prepare(const QSize& size, const QPaintDevice* device, const QDateTime& moment, const Settings& settings,
                    qreal pixelRatio = 1.0);

    /// Draws the frame last taken, clipped to the region of device pixels, on a painter of the device it was
    /// taken for: each pixel in the region comes out as in a whole frame.
    void paint(QPainter* painter, const QRegion& region);

    /// Draws the frame last taken into the image as paint() does, the image's top-left pixel being the frame's
    /// pixel at origin. A region drawn before under parts that showed the same is copied from the pixels kept
    /// then, with no painter at all.
    void paintInto(QImage* image, const QRegion& region, const QPoint& origin = QPoint());

    /// Returns the bytes that the pixels of regions kept between frames take.
    qint64 keptBytes() const { return m_keptRegions.bytes(); }

    /// How long a wait may be: to the next turn of the wall clock's second, for a caller that would not hear of
    /// the clock being set and must look within a second, or to the next turn of its minute.
    enum class Longest { Second, Minute };

    /// Returns how long after the moment the frame may next change, in milliseconds: at the first turn of
    /// the wall clock's second at which the face shows something else or moves, within the longest wait, or
    /// one frame interval on when the face shows finer steps.
    int msecsToNextCheck(const QDateTime& moment, const Settings& settings, Longest longest = Longest::Second);

    /// The shortest time between frames: a face whose picture changes faster is drawn 25 times a second.
    static constexpr int kFrameIntervalMs = 40;

    /// Forgets the last frame, so that the next one is composed whatever it shows.
    void invalidate();

    /// Returns the face that draws the settings' Mode, made when the Mode changes.
    QtVisual* face(const Settings& settings);

    /// Returns the background painter of this composer.
    QtVisualBackground* background() { return &m_background; }

private:
    QtVisualBackground m_background;
    std::unique_ptr<QtVisual> m_face;
    int m_faceMode = 0;

    /// Returns the part of the image that the face's new parts change from the last frame's, all of its parts
    /// old and new when the face moved, or the whole image when the frames differ in more than their parts and
    /// place (sameBackground false).
    QRegion changedRegion(const QSize& size, const QVector<QtVisual::Part>& parts, bool sameBackground,
                          const QRect& place, qreal ratio) const;

    /// Returns what the region's pixels are made of in the frame last taken: the region and every part
    /// whose pixels may lie in it, as it lies and what it shows.
    QByteArray regionKey(const QRegion& region) const;

    // What the last frame was made from.
    bool m_valid = false;
    QDateTime m_moment;
    qreal m_ratio = 1.0;
    QVector<QtVisual::Part> m_parts;
    // The image pixels each part may touch.
    QVector<QRect> m_partRects;
    KeptRegions m_keptRegions;
    Settings m_settings;
    QSize m_size;
    QString m_appearance;
    QRect m_faceRect;
    platform::FileIdentity m_picture;
};

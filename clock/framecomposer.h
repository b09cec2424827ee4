#pragma once

#include "clock/qtvisualbackground.h"
#include "clock/settings.h"
#include "platform/fileidentity.h"

#include <QDateTime>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

#include <memory>

class QtVisual;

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

    /// Draws the frame of the moment over the whole image and remembers what it was made from. The background
    /// is laid out in the image's pixels; the face is drawn pixelRatio image pixels to one of its own, so that a
    /// high-DPI screen gets the layout of its logical size at the sharpness of its device pixels.
    void compose(QImage& image, const QDateTime& moment, const Settings& settings, qreal pixelRatio = 1.0);

    /// Returns how long after the moment the frame may next change, in milliseconds: at the next turn of
    /// the wall clock's second, or one frame interval on when the face shows finer steps. The time is never
    /// longer than a second, so that a clock set forwards or back shows within one.
    int msecsToNextCheck(const QDateTime& moment, const Settings& settings);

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

    // What the last frame was made from.
    bool m_valid = false;
    Settings m_settings;
    QSize m_size;
    QString m_appearance;
    QRect m_faceRect;
    platform::FileIdentity m_picture;
};

#pragma once

#include "clock/framecomposer.h"
#include "clock/settings.h"

#include <QBasicTimer>
#include <QImage>
#include <QWidget>

#include <memory>

/// The widget that shows the clock: renders a frame at screen width, never of more pixels than the screen, into
/// an off-screen image when the picture would change, and stretches that image into itself.
class QtClock : public QWidget
{
    Q_OBJECT

public:
    QtClock(QWidget* parent, Qt::WindowFlags flags = Qt::WindowFlags());
    ~QtClock() override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    /// Returns the off-screen image size for a widget of the given size on a screen of the given size: the
    /// widget's aspect ratio at the screen's width, or smaller where that would hold more pixels than the
    /// screen, in the screen's device pixels when it has pixelRatio of them to a logical pixel.
    static QSize imageSize(const QSize& screenSize, const QSize& widgetSize, qreal pixelRatio = 1.0);

    /// Returns the size for a clock that covers a host's window of the given size: that size, but no larger than
    /// the desktop of all screens each way, as no more of a window ever shows and its backing store is as large
    /// as the window.
    QSize sizeInHost(const QSize& hostSize) const;

    /// Returns the off-screen image the last frame was drawn into.
    const QImage& frame() const { return *m_image; }

    /// Returns how many frames have been drawn into the off-screen image since construction.
    int frameCount() const { return m_frameCount; }

    /// Returns the settings the clock is drawn with.
    const Settings& settings() const { return m_settings; }

public slots:
    /// Draws the clock with these settings from the next frame on, and asks for that frame now if it changes.
    void setSettings(const Settings& settings);

protected:
    void timerEvent(QTimerEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void replaceImage();

    std::unique_ptr<QImage> m_image;
    Settings m_settings;
    FrameComposer m_composer;
    QBasicTimer m_frameTimer;
    int m_frameCount = 0;
    qreal m_pixelRatio = 1.0;
};

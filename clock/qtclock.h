#pragma once

#include <QImage>
#include <QWidget>

#include <memory>

class QtVisualBackground;

/// The widget that shows the clock: renders each frame at screen width into
/// an off-screen image and stretches that image into itself.
class QtClock : public QWidget
{
    Q_OBJECT

public:
    QtClock(QWidget* parent, Qt::WindowFlags flags = Qt::WindowFlags());
    ~QtClock() override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    /// Returns the off-screen image size for a widget of the given size on a screen of the given width.
    static QSize imageSize(int screenWidth, const QSize& widgetSize);

    /// Returns the off-screen image the last frame was drawn into.
    const QImage& frame() const { return *m_image; }

protected:
    void timerEvent(QTimerEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void drawClock();
    void replaceImage();

    std::unique_ptr<QImage> m_image;
    QtVisualBackground* m_background = nullptr;
    bool m_timerStarted = false;
};

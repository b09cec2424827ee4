#include "support/facerendering.h"

#include "app/qtapplication.h"
#include "clock/qtvisual.h"
#include "clock/qtvisualbackground.h"

namespace testsupport {

void setProbeSettings()
{
    QtApplication* app = QtApplication::instance();
    app->setColorBackground(probe::background);
    app->setColorValue1(probe::value1);
    app->setColorValue2(probe::value2);
    app->setColorText(probe::text);
    app->setFilenameImage(QString());
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(20);
    app->setFontText(font);
}

void recordFace(QtVisual& face, RecordingDevice& device)
{
    QPainter painter(&device);
    painter.setBrush(Qt::NoBrush);
    painter.setFont(QtApplication::instance()->fontText());
    face.draw(&painter, device.rect());
}

QImage renderFrame(QtVisual& face, const QSize& size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::black);
    const QRectF rect(0, 0, size.width(), size.height());
    QtVisualBackground background(nullptr);
    QPainter painter(&image);
    background.draw(&painter, rect);
    painter.setBrush(Qt::NoBrush);
    painter.setFont(QtApplication::instance()->fontText());
    face.draw(&painter, rect);
    return image;
}

QColor pixelAt(const QImage& image, int x, int y)
{
    return QColor(image.pixel(x, y));
}

} // namespace testsupport

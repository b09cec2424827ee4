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

void prepareFacePainter(QPainter* painter)
{
    painter->setBrush(Qt::NoBrush);
    painter->setFont(QtApplication::instance()->fontText());
}

void recordFace(QtVisual& face, RecordingDevice& device)
{
    recordFace(face, device, device.rect());
}

void recordFace(QtVisual& face, RecordingDevice& device, const QRectF& rect)
{
    QPainter painter(&device);
    prepareFacePainter(&painter);
    face.draw(&painter, rect);
}

void record(RecordingDevice& device, const Painting& painting)
{
    QPainter painter(&device);
    painting(&painter);
}

QImage paintOnImage(const QSize& size, const Painting& painting)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::black);
    {
        QPainter painter(&image);
        painting(&painter);
    }
    return image;
}

void addTinyFrameRows()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRectF>("rect");
    QTest::newRow("1 x 1") << QSize(1, 1) << QRectF(0, 0, 1, 1);
    QTest::newRow("zero height") << QSize(8, 1) << QRectF(0, 0, 8, 0);
    QTest::newRow("zero size") << QSize(1, 1) << QRectF(0, 0, 0, 0);
}

QImage renderFrame(QtVisual& face, const QSize& size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::black);
    const QRectF rect(0, 0, size.width(), size.height());
    QtVisualBackground background(nullptr);
    QPainter painter(&image);
    background.draw(&painter, rect);
    prepareFacePainter(&painter);
    face.draw(&painter, rect);
    return image;
}

QColor pixelAt(const QImage& image, int x, int y)
{
    return QColor(image.pixel(x, y));
}

bool closeTo(QRgb pixel, const QColor& color, int tolerance)
{
    return qAbs(qRed(pixel) - color.red()) <= tolerance && qAbs(qGreen(pixel) - color.green()) <= tolerance
        && qAbs(qBlue(pixel) - color.blue()) <= tolerance;
}

} // namespace testsupport

/*
 * Draws clock faces for tests by two routes. Recording calls the given face's own draw on a
 * device, while rendering a frame passes only the face's mode number to the composer, so state
 * held in the face object does not reach that picture. Both take the settings from the application
 * instance, so probe colours and font must be stored there before drawing.
 */
#include "support/facerendering.h"

#include "app/qtapplication.h"
#include "clock/clockreading.h"
#include "clock/facetable.h"
#include "clock/framecomposer.h"
#include "clock/qtvisual.h"

#include <memory>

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
    face.draw(&painter, rect, clockreading::now(), QtApplication::instance()->settings());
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
        // The inner scope ends the painter before the image is returned; a painter must not
        // outlive the device it paints on.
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
    // The image keeps a height of 1, since one without height would be null and could not be
    // painted on; only the rectangle is empty.
    QTest::newRow("zero height") << QSize(8, 1) << QRectF(0, 0, 8, 0);
    QTest::newRow("zero size") << QSize(1, 1) << QRectF(0, 0, 0, 0);
}

QImage renderFrame(QtVisual& face, const QSize& size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::black);
    Settings settings = QtApplication::instance()->settings();
    // Only this copy gets the mode; the application's settings stay as they are.
    settings.mode = modeOf(face);
    FrameComposer composer;
    composer.compose(image, clockreading::now(), settings);
    return image;
}

int modeOf(const QtVisual& face)
{
    for (const facetable::Face& row : facetable::faces()) {
        // Each row's face is made just to compare class names and is freed at the end of its turn;
        // the first match wins.
        const std::unique_ptr<QtVisual> made(row.make(nullptr));
        if (qstrcmp(made->metaObject()->className(), face.metaObject()->className()) == 0)
            return row.mode;
    }
    qFatal("a face that the face table does not list");
    return facetable::kDefaultMode;
}

QColor pixelAt(const QImage& image, int x, int y)
{
    return QColor(image.pixel(x, y));
}

bool closeTo(QRgb pixel, const QColor& color, int tolerance)
{
    // Alpha is ignored. With a tolerance of 10, red 245 matches 255 and 244 does not.
    return qAbs(qRed(pixel) - color.red()) <= tolerance && qAbs(qGreen(pixel) - color.green()) <= tolerance
        && qAbs(qBlue(pixel) - color.blue()) <= tolerance;
}

} // namespace testsupport

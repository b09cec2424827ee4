// Every face of the face table, drawn into a rectangle that does not start at
// the origin: the same picture as at the origin, moved, and nothing outside it.
#include "support/facerendering.h"
#include "support/testmain.h"

#include "clock/clockreading.h"
#include "clock/facetable.h"
#include "clock/qtvisual.h"

#include <QPainter>

#include <memory>

namespace {
constexpr int kShadingTolerance = 16;
} // namespace

class TestFaces : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void drawnInsideItsRectangle_data();
    void drawnInsideItsRectangle();
};

void TestFaces::init()
{
    testsupport::setProbeSettings();
    // The last second of a leap year: every face draws the most it ever does.
    clockreading::pin(QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59)));
}

void TestFaces::cleanup()
{
    clockreading::unpin();
}

void TestFaces::drawnInsideItsRectangle_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("offset");
    for (const facetable::Face& face : facetable::faces()) {
        // Offsets smaller than, equal to and larger than the rectangle, on both axes.
        QTest::addRow("%s, landscape", qPrintable(face.name)) << face.mode << QSize(480, 270) << QPoint(37, 23);
        QTest::addRow("%s, portrait", qPrintable(face.name)) << face.mode << QSize(180, 320) << QPoint(400, 9);
        QTest::addRow("%s, far below", qPrintable(face.name)) << face.mode << QSize(320, 180) << QPoint(3, 500);
    }
}

void TestFaces::drawnInsideItsRectangle()
{
    QFETCH(int, mode);
    QFETCH(QSize, size);
    QFETCH(QPoint, offset);

    const std::unique_ptr<QtVisual> face(facetable::make(mode, nullptr));
    const Settings& settings = QtApplication::instance()->settings();
    const auto drawAt = [&](const QPoint& origin) {
        return [&, origin](QPainter* painter) {
            testsupport::prepareFacePainter(painter);
            face->draw(painter, QRectF(origin, size), clockreading::now(), settings);
        };
    };
    const QImage atOrigin = testsupport::paintOnImage(size, drawAt(QPoint()));
    // Room on every side of the moved rectangle, so that drawing outside it would show.
    const QSize canvas(offset.x() + size.width() + 64, offset.y() + size.height() + 64);
    QImage moved = testsupport::paintOnImage(canvas, drawAt(offset));

    QImage empty(canvas, QImage::Format_RGB32);
    empty.fill(Qt::black);
    QVERIFY(atOrigin != empty.copy(QRect(QPoint(), size))); // the face drew something
    // The raster engine shades gradients from absolute coordinates, which may
    // move a channel by a few steps; a face drawn elsewhere is far from that.
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            const QRgb pixel = moved.pixel(offset + QPoint(x, y));
            if (!testsupport::closeTo(pixel, atOrigin.pixelColor(x, y), kShadingTolerance))
                QFAIL(qPrintable(QStringLiteral("pixel %1,%2 differs").arg(x).arg(y)));
        }
    }
    // An antialiased edge on the rectangle's border may shade the pixel beyond it, no more.
    QPainter(&moved).fillRect(QRect(offset, size).adjusted(-1, -1, 1, 1), Qt::black);
    QCOMPARE(moved, empty);
}

VESPERA_TEST_MAIN(TestFaces)
#include "tst_faces.moc"

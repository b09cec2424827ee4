// Every face of the face table, drawn into a rectangle that does not start at
// the origin: the same picture as at the origin, moved, and nothing outside it.
#include "support/facerendering.h"
#include "support/testmain.h"

#include "clock/clockreading.h"
#include "clock/facetable.h"
#include "clock/drift.h"
#include "clock/framecomposer.h"
#include "clock/qtvisual.h"

#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>

#include <memory>

namespace {
constexpr int kShadingTolerance = 16;

// Saves a picture of a red to blue gradient of the size, which a face's parts may lie across.
bool saveGradientPicture(const QString& fileName, const QSize& size)
{
    QImage picture(size, QImage::Format_RGB32);
    QPainter painter(&picture);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, QColor(200, 40, 40));
    gradient.setColorAt(1, QColor(30, 60, 220));
    painter.fillRect(picture.rect(), gradient);
    painter.end();
    return picture.save(fileName);
}

// Returns where a frame first differs from a whole one, or nothing when every pixel is the same.
QString firstDifference(const QImage& got, const QImage& want)
{
    for (int y = 0; y < want.height(); ++y) {
        const QRgb* gotLine = reinterpret_cast<const QRgb*>(got.constScanLine(y));
        const QRgb* wantLine = reinterpret_cast<const QRgb*>(want.constScanLine(y));
        for (int x = 0; x < want.width(); ++x) {
            if (gotLine[x] != wantLine[x])
                return QStringLiteral("pixel %1,%2 is %3, a whole frame has %4")
                    .arg(x)
                    .arg(y)
                    .arg(gotLine[x], 8, 16)
                    .arg(wantLine[x], 8, 16);
        }
    }
    return QString();
}
} // namespace

class TestFaces : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void drawnInsideItsRectangle_data();
    void drawnInsideItsRectangle();
    void changedPartsEqualWholeFrame_data();
    void changedPartsEqualWholeFrame();
    void keptRegionsEqualWholeFrame_data();
    void keptRegionsEqualWholeFrame();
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

void TestFaces::changedPartsEqualWholeFrame_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QDateTime>("before");
    QTest::addColumn<QDateTime>("after");
    QTest::addColumn<QString>("look");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<bool>("secondTurn");
    QTest::addColumn<int>("fontPoints");

    const QVector<QPair<const char*, QPair<QDateTime, QDateTime>>> turns{
        {"second", {QDateTime(QDate(2024, 5, 17), QTime(10, 15, 30)), QDateTime(QDate(2024, 5, 17), QTime(10, 15, 31))}},
        // A gauge's arc reaching, and leaving, the end of a quarter.
        {"second to a quarter", {QDateTime(QDate(2024, 5, 17), QTime(10, 15, 14)), QDateTime(QDate(2024, 5, 17), QTime(10, 15, 15))}},
        {"second past a quarter", {QDateTime(QDate(2024, 5, 17), QTime(10, 15, 15)), QDateTime(QDate(2024, 5, 17), QTime(10, 15, 16))}},
        {"second gaining a digit", {QDateTime(QDate(2024, 5, 17), QTime(10, 15, 9)), QDateTime(QDate(2024, 5, 17), QTime(10, 15, 10))}},
        {"minute", {QDateTime(QDate(2024, 5, 17), QTime(10, 15, 59)), QDateTime(QDate(2024, 5, 17), QTime(10, 16, 0))}},
        {"hour", {QDateTime(QDate(2024, 5, 17), QTime(9, 59, 59)), QDateTime(QDate(2024, 5, 17), QTime(10, 0, 0))}},
        {"day", {QDateTime(QDate(2024, 2, 28), QTime(23, 59, 59)), QDateTime(QDate(2024, 2, 29), QTime(0, 0, 0))}},
        {"year", {QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59)), QDateTime(QDate(2025, 1, 1), QTime(0, 0, 0))}},
    };
    for (const facetable::Face& face : facetable::faces()) {
        for (const auto& turn : turns) {
            QTest::addRow("%s, %s turn", qPrintable(face.name), turn.first)
                << face.mode << turn.second.first << turn.second.second << "plain" << QSize(960, 540) << 1.0
                << (qstrncmp(turn.first, "second", 6) == 0) << 28;
            // Glyphs beyond the toolkit's glyph cache are filled as outlines, glyph by glyph where few changed.
            QTest::addRow("%s, %s turn, large glyphs", qPrintable(face.name), turn.first)
                << face.mode << turn.second.first << turn.second.second << "plain" << QSize(960, 540) << 1.0
                << (qstrncmp(turn.first, "second", 6) == 0) << 96;
        }
        const QDateTime second(QDate(2024, 5, 17), QTime(10, 15, 30));
        QTest::addRow("%s, over a picture with shadow", qPrintable(face.name))
            << face.mode << second << second.addSecs(1) << "picture" << QSize(960, 540) << 1.0 << true << 28;
        QTest::addRow("%s, wide and short", qPrintable(face.name))
            << face.mode << second << second.addSecs(61) << "plain" << QSize(1200, 90) << 1.0 << false << 28;
        QTest::addRow("%s, device pixels twice logical", qPrintable(face.name))
            << face.mode << second << second.addSecs(1) << "shadow" << QSize(960, 540) << 2.0 << true << 28;
        QTest::addRow("%s, device pixels twice logical, large glyphs", qPrintable(face.name))
            << face.mode << second << second.addSecs(1) << "plain" << QSize(960, 540) << 2.0 << true << 48;
        // Screen care moves the face a few pixels over hours: drawn again where it was and where it is.
        QTest::addRow("%s, moved by screen care", qPrintable(face.name))
            << face.mode << second << second.addSecs(3 * 3600 + 7 * 60) << "drift" << QSize(960, 540) << 1.0
            << false << 28;
        QTest::addRow("%s, moved by screen care over a picture", qPrintable(face.name))
            << face.mode << second << second.addSecs(5 * 3600 + 12 * 60) << "drift over a picture"
            << QSize(960, 540) << 1.0 << false << 28;
        QTest::addRow("%s, moved by screen care, device pixels twice logical", qPrintable(face.name))
            << face.mode << second << second.addSecs(3 * 3600 + 7 * 60) << "drift" << QSize(960, 540) << 2.0
            << false << 28;
    }
}

void TestFaces::changedPartsEqualWholeFrame()
{
    // A frame drawn over the last one, in the parts that changed only, has the very pixels
    // of the same frame drawn whole.
    QFETCH(int, mode);
    QFETCH(QDateTime, before);
    QFETCH(QDateTime, after);
    QFETCH(QString, look);
    QFETCH(QSize, size);
    QFETCH(qreal, ratio);
    QFETCH(bool, secondTurn);
    QFETCH(int, fontPoints);

    Settings settings = QtApplication::instance()->settings();
    settings.mode = mode;
    settings.fontText = QFont(QStringLiteral("DejaVu Sans"), fontPoints, QFont::Bold, true);
    const bool drift = look.startsWith(QLatin1String("drift"));
    settings.textShadow = look == QLatin1String("picture") || look == QLatin1String("shadow");
    settings.drift = drift;
    QTemporaryDir dir;
    if (look.endsWith(QLatin1String("picture"))) {
        settings.filenameImage = dir.filePath(QStringLiteral("picture.png"));
        QVERIFY(saveGradientPicture(settings.filenameImage, QSize(400, 300)));
        settings.imageMode = 2; // tiles, whose seams a part may cross
    }

    // The toolkit may draw a glyph a shade apart from its later draws until it has drawn the other
    // glyphs and sizes of both frames (seen in one antialiased edge pixel after other sizes and scales
    // were drawn): both frames, drawn whole twice and thrown away, leave its caches as a clock that has
    // run a while has them.
    for (int round = 0; round < 2; ++round) {
        for (const QDateTime& moment : {before, after}) {
            QImage warmUp(size, QImage::Format_RGB32);
            FrameComposer thrownAway;
            thrownAway.compose(warmUp, moment, settings, ratio);
        }
    }

    QImage updated(size, QImage::Format_RGB32);
    updated.fill(Qt::black);
    FrameComposer composer;
    composer.compose(updated, before, settings, ratio);
    const QRegion changed = composer.compose(updated, after, settings, ratio);

    QImage whole(size, QImage::Format_RGB32);
    whole.fill(Qt::black);
    FrameComposer fresh;
    fresh.compose(whole, after, settings, ratio);

    // Nothing changed is nothing drawn; what changed lies within what is said to have changed.
    const bool shows = fresh.face(settings)->appearance(before, settings) != fresh.face(settings)->appearance(after, settings)
        || (drift && drift::faceRect(before, size) != drift::faceRect(after, size));
    QCOMPARE(changed.isEmpty(), !shows);
    // Within an hour, a frame is drawn again in part: the watch's hands that moved, not the whole dial.
    if (shows && before.date() == after.date() && before.time().hour() == after.time().hour())
        QVERIFY(changed != QRegion(whole.rect()));
    // The date, moved, is drawn again where its text was and is, not as a whole frame.
    if (drift && mode == 3) {
        QVERIFY(drift::faceRect(before, size) != drift::faceRect(after, size));
        QVERIFY(!changed.isEmpty() && changed != QRegion(whole.rect()));
    }
    // A face that shows seconds draws a turning second again in less than a sixth of the frame: the
    // digits and the gauge that moved, not the cell or row around them.
    if (shows && secondTurn) {
        qint64 area = 0;
        for (const QRect& rect : changed)
            area += qint64(rect.width()) * rect.height();
        QVERIFY2(area * 6 < qint64(size.width()) * size.height(), qPrintable(QStringLiteral("%1 pixels").arg(area)));
        // The circular and pie faces draw it again along the sector that filled, not over the quarter of the
        // gauge around it (a fiftieth of this frame alone): with the digits, in under a hundredth.
        const bool gauges = mode == 2 || mode == 5;
        if (gauges && look == QLatin1String("plain") && ratio == 1.0 && fontPoints == 28) {
            QVERIFY2(area * 100 < qint64(size.width()) * size.height(),
                     qPrintable(QStringLiteral("%1 pixels").arg(area)));
        }
    }
    const QString difference = firstDifference(updated, whole);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

void TestFaces::keptRegionsEqualWholeFrame_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("look");
    QTest::addColumn<int>("fontPoints");
    for (const facetable::Face& face : facetable::faces()) {
        QTest::addRow("%s", qPrintable(face.name)) << face.mode << "plain" << 28;
        QTest::addRow("%s, large glyphs", qPrintable(face.name)) << face.mode << "plain" << 96;
        QTest::addRow("%s, over a picture with shadow", qPrintable(face.name)) << face.mode << "picture" << 28;
    }
}

void TestFaces::keptRegionsEqualWholeFrame()
{
    // A running clock's frames, a second apart for minutes, drawn each over the last: the regions of its
    // seconds come round every minute and are copied from what they gave before, with the pixels of the
    // same frame drawn whole.
    QFETCH(int, mode);
    QFETCH(QString, look);
    QFETCH(int, fontPoints);

    Settings settings = QtApplication::instance()->settings();
    settings.mode = mode;
    settings.fontText = QFont(QStringLiteral("DejaVu Sans"), fontPoints, QFont::Bold, true);
    settings.textShadow = look == QLatin1String("picture");
    QTemporaryDir dir;
    if (look == QLatin1String("picture")) {
        settings.filenameImage = dir.filePath(QStringLiteral("picture.png"));
        QVERIFY(saveGradientPicture(settings.filenameImage, QSize(200, 150)));
        settings.imageMode = 2;
    }
    const QSize size(640, 360);
    QImage updated(size, QImage::Format_RGB32);
    updated.fill(Qt::black);
    FrameComposer composer;
    // Two minutes to see and keep each second's region, then a minute and more where they are copied, across
    // a minute's turn that draws regions of its own.
    const QDateTime start(QDate(2024, 5, 17), QTime(10, 15, 50));
    constexpr int kSeconds = 3 * 60 + 15;
    constexpr int kComparedFrom = 2 * 60 + 5;
    for (int second = 0; second < kSeconds; ++second) {
        const QDateTime moment = start.addSecs(second);
        composer.compose(updated, moment, settings);
        if (second < kComparedFrom)
            continue;
        QImage whole(size, QImage::Format_RGB32);
        whole.fill(Qt::black);
        FrameComposer fresh;
        fresh.compose(whole, moment, settings);
        const QString difference = firstDifference(updated, whole);
        QVERIFY2(difference.isEmpty(), qPrintable(moment.time().toString() + QStringLiteral(": ") + difference));
    }
    // Every face with seconds keeps the regions they change; the date and the watch change at minutes. (A
    // line with a shadow is one part, whose seconds come round with its minutes only.)
    if (look == QLatin1String("plain") && fontPoints == 28)
        QCOMPARE(composer.keptBytes() > 0, mode != 3 && mode != 7);
}

VESPERA_TEST_MAIN(TestFaces)
#include "tst_faces.moc"

#pragma once

#include <QBrush>
#include <QFont>
#include <QImage>
#include <QLineF>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <QRectF>
#include <QSize>
#include <QTest>
#include <QString>
#include <QTransform>
#include <QVector>

#include <memory>

namespace testsupport {

/// The painter state that one recorded operation was drawn with, as the paint engine saw it.
struct PaintState
{
    QPen pen;
    QBrush brush;
    QPointF brushOrigin;
    QPainter::RenderHints hints;
    QTransform transform; // logical to device coordinates
    bool clipEnabled = false;
    QPainterPath clip; // in device coordinates; meaningful only while clipEnabled
    qreal opacity = 1.0;
    QPainter::CompositionMode compositionMode = QPainter::CompositionMode_SourceOver;
    QFont font;
    Qt::BGMode backgroundMode = Qt::TransparentMode;
    QBrush background;
};

/// One drawing operation as it reached the paint engine, in logical coordinates.
struct PaintOp
{
    enum Kind { Line, Rect, Ellipse, Path, Polygon, Point, Text, Image, Pixmap, TiledPixmap };

    Kind kind = Path;
    bool integer = false; // arrived through the int overload (QLine, QRect, QPoint)

    QLineF line;            // Line
    QRectF rect;            // Rect, Ellipse; target of Image, Pixmap, TiledPixmap
    QPainterPath path;      // Path
    QPolygonF polygon;      // Polygon
    QPaintEngine::PolygonDrawMode polygonMode = QPaintEngine::OddEvenMode;
    QPointF point;          // Point; offset of TiledPixmap

    QString text;           // Text: the item's characters
    QFont font;             // Text: the item's font
    QPointF position;       // Text: start of the baseline
    qreal ascent = 0;       // Text
    qreal descent = 0;      // Text
    qreal width = 0;        // Text: advance of the item

    QImage image;           // Image, Pixmap (converted), TiledPixmap (converted)
    QRectF sourceRect;      // Image, Pixmap
    Qt::ImageConversionFlags imageFlags = Qt::AutoColor;

    PaintState state;

    /// Returns the bounding rectangle of the clip in device coordinates, or a null rect without clip.
    QRectF clipRect() const;
    /// Returns the clip's bounding rectangle mapped back to logical coordinates (for text: the rectangle
    /// that QPainter::drawText(rect, flags, text) was given), or a null rect without clip.
    QRectF logicalClipRect() const;
    /// Returns the text item's box (baseline start, advance, ascent and descent) in logical coordinates.
    QRectF textBox() const;
    /// Returns the kind's name for messages ("Line", "Path", ...).
    QString kindName() const;
};

/// A paint device of a given size whose engine records every operation instead of drawing it.
class RecordingDevice : public QPaintDevice
{
public:
    /// Makes a device of the given size; a dpi of 0 takes the resolution of a new QImage, so that
    /// fonts come out as on the clock's off-screen image.
    explicit RecordingDevice(const QSize& size = QSize(1920, 1080), int dpi = 0);
    ~RecordingDevice() override;

    RecordingDevice(const RecordingDevice&) = delete;
    RecordingDevice& operator=(const RecordingDevice&) = delete;

    QPaintEngine* paintEngine() const override;

    /// Returns the device's size in pixels.
    QSize size() const { return m_size; }
    /// Returns the device's rectangle, (0, 0) to its size, as a face receives it.
    QRectF rect() const { return QRectF(QPointF(0, 0), QSizeF(m_size)); }

    /// Returns every operation recorded so far, in drawing order.
    const QVector<PaintOp>& ops() const;
    /// Returns the operations of one kind, in drawing order.
    QVector<PaintOp> ops(PaintOp::Kind kind) const;
    /// Returns the number of operations of one kind.
    int count(PaintOp::Kind kind) const;
    /// Returns the kinds of all operations, in drawing order.
    QVector<PaintOp::Kind> kinds() const;
    /// Forgets the recorded operations.
    void clear();

    /// Returns the text operations that QPainter::drawText(rect, flags, text) gives with this font on a
    /// fresh device like this one. QPainter clips only text that overflows its rectangle, so a face's
    /// text rectangle shows as a clip only then; otherwise compare positions with this reference.
    QVector<PaintOp> referenceText(const QRectF& rect, int flags, const QString& text, const QFont& font) const;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    QSize m_size;
    int m_dpi;
    std::unique_ptr<QPaintEngine> m_engine;
};

/// Paints the operations again on a real painter with their recorded state (for comparing pixels).
void replay(QPainter* painter, const QVector<PaintOp>& ops);

// Path inspection: drawPie, arcs and fills of rounded shapes reach the engine as paths.

/// Returns the path's elements in order (move, line, curve and curve-data elements).
QVector<QPainterPath::Element> pathElements(const QPainterPath& path);
/// Returns the element types in order, e.g. {MoveTo, LineTo, CurveTo, CurveToData, CurveToData}.
QVector<QPainterPath::ElementType> pathElementTypes(const QPainterPath& path);
/// Returns the first point of the path.
QPointF pathStart(const QPainterPath& path);
/// Returns the last point of the path (its current position).
QPointF pathEnd(const QPainterPath& path);
/// Returns the points where a subpath begins (each MoveTo).
QVector<QPointF> pathMoveTos(const QPainterPath& path);
/// Returns the end points of the straight segments, as lines from the previous point.
QVector<QLineF> pathLines(const QPainterPath& path);
/// Returns the point at t (0 to 1) along the cubic curve from p0 to p3 with control points p1 and p2.
QPointF curvePoint(const QPointF& p0, const QPointF& p1, const QPointF& p2, const QPointF& p3, qreal t);

// Exact geometry comparison with a relative tolerance that also works around zero.

/// Returns true when the two numbers agree to about 1e-9 of their size (absolute near zero).
bool fuzzyEqual(qreal a, qreal b, qreal tolerance = 1e-9);
bool fuzzyEqual(const QPointF& a, const QPointF& b, qreal tolerance = 1e-9);
bool fuzzyEqual(const QLineF& a, const QLineF& b, qreal tolerance = 1e-9);
bool fuzzyEqual(const QRectF& a, const QRectF& b, qreal tolerance = 1e-9);
bool fuzzyEqual(const QTransform& a, const QTransform& b, qreal tolerance = 1e-9);
/// Returns true when both paths have the same element types and fuzzily equal points.
bool fuzzyEqual(const QPainterPath& a, const QPainterPath& b, qreal tolerance = 1e-9);
/// Returns how far the two paths' outlines lie apart at most: the distance from the point of either that
/// lies farthest from the other. Near 0 for the same shape built from other curves.
qreal outlineDistance(const QPainterPath& a, const QPainterPath& b);

/// Checks that two paths draw the same shape, their outlines at most tolerance apart.
#define VESPERA_OUTLINE_COMPARE(actual, expected, tolerance)                                                           \
    do {                                                                                                               \
        const qreal vesperaDistance = testsupport::outlineDistance((actual), (expected));                              \
        QVERIFY2(vesperaDistance <= (tolerance),                                                                       \
                 qPrintable(QStringLiteral("%1 lies %2 from %3: %4, expected %5")                                      \
                                .arg(QStringLiteral(#actual), testsupport::describe(vesperaDistance),                  \
                                     QStringLiteral(#expected), testsupport::describe(actual),                         \
                                     testsupport::describe(expected))));                                               \
    } while (false)

/// Returns a readable form for failure messages.
QString describe(qreal value);
QString describe(const QPointF& point);
QString describe(const QLineF& line);
QString describe(const QRectF& rect);
QString describe(const QTransform& transform);
QString describe(const QPainterPath& path);
QString describe(const PaintOp& op);

/// Returns the rotation of a transform in degrees, in (-180, 180], clockwise on screen being positive.
qreal rotationDegrees(const QTransform& transform);

} // namespace testsupport

/// Compares two geometry values (numbers, points, lines, rects, transforms) with fuzzyEqual.
#define VESPERA_FUZZY_COMPARE(actual, expected)                                                                        \
    do {                                                                                                               \
        const auto vesperaActual = (actual);                                                                           \
        const auto vesperaExpected = (expected);                                                                       \
        QVERIFY2(testsupport::fuzzyEqual(vesperaActual, vesperaExpected),                                              \
                 qPrintable(QStringLiteral("%1 is %2, expected %3")                                                    \
                                .arg(QStringLiteral(#actual), testsupport::describe(vesperaActual),                    \
                                     testsupport::describe(vesperaExpected))));                                        \
    } while (false)

/*
 * Records what a QPainter does, so that tests can inspect, compare and redraw it. A painter opened
 * on a RecordingDevice sends its primitives to the RecordingEngine, which appends a PaintOp with
 * the geometry and a copy of the painter state in force; replay later issues such a list on
 * another painter. The clip is gathered step by step in device coordinates, so the order of its
 * updates matters. Operations pile up over several paintings until clear is called. The free
 * functions help to judge results, by fuzzy comparison, by the distance between two outlines and
 * by texts for failure messages.
 */
#include "support/recordingdevice.h"

#include <QLineF>
#include <QPixmap>
#include <QPolygonF>
#include <QRegion>
#include <QTextItem>

#include <QtMath>

#include <cmath>
#include <limits>

namespace testsupport {

namespace {

// Reports every feature so that QPainter hands over each primitive with its
// state untouched instead of emulating it (transforms, gradients, paths).
class RecordingEngine : public QPaintEngine
{
public:
    RecordingEngine()
        : QPaintEngine(QPaintEngine::AllFeatures)
    {
    }

    // Not emptied by begin, so a second painting on the same device adds to the first.
    QVector<PaintOp> ops;

    bool begin(QPaintDevice*) override
    {
        // A new painter starts without a clip, so none may carry over from the painting before.
        m_clipSet = false;
        m_clipEnabled = false;
        m_clip = QPainterPath();
        return true;
    }

    bool end() override { return true; }

    Type type() const override { return QPaintEngine::User; }

    // Pen, brush, hints and the rest are read from the painter's state when an
    // operation arrives; only the clip has to be built up from its pieces.
    void updateState(const QPaintEngineState& state) override
    {
        const DirtyFlags flags = state.state();
        // The switch comes first: QPainter reports a dropped clip as the
        // operation NoClip while the state still says enabled.
        if (flags & DirtyClipEnabled)
            m_clipEnabled = state.isClipEnabled() && m_clipSet;
        // Saved clips are replayed, each with the transform it was set under.
        if (flags & DirtyClipRegion) {
            // The region is in logical coordinates. Mapping it with the transform of this moment
            // keeps it in place when the transform changes later.
            QPainterPath region;
            region.addRegion(state.clipRegion());
            applyClip(state.transform().map(region), state.clipOperation());
        }
        if (flags & DirtyClipPath)
            applyClip(state.transform().map(state.clipPath()), state.clipOperation());
    }

    void drawRects(const QRect* rects, int count) override
    {
        // The flag notes which overload the painter called, whole numbers here; replay reads it
        // for lines.
        for (int i = 0; i < count; ++i)
            record(PaintOp::Rect, true).rect = QRectF(rects[i]);
    }

    void drawRects(const QRectF* rects, int count) override
    {
        for (int i = 0; i < count; ++i)
            record(PaintOp::Rect, false).rect = rects[i];
    }

    void drawLines(const QLine* lines, int count) override
    {
        for (int i = 0; i < count; ++i)
            record(PaintOp::Line, true).line = QLineF(lines[i]);
    }

    void drawLines(const QLineF* lines, int count) override
    {
        for (int i = 0; i < count; ++i)
            record(PaintOp::Line, false).line = lines[i];
    }

    void drawEllipse(const QRectF& rect) override { record(PaintOp::Ellipse, false).rect = rect; }

    void drawEllipse(const QRect& rect) override { record(PaintOp::Ellipse, true).rect = QRectF(rect); }

    void drawPath(const QPainterPath& path) override { record(PaintOp::Path, false).path = path; }

    void drawPoints(const QPointF* points, int count) override
    {
        for (int i = 0; i < count; ++i)
            record(PaintOp::Point, false).point = points[i];
    }

    void drawPoints(const QPoint* points, int count) override
    {
        for (int i = 0; i < count; ++i)
            record(PaintOp::Point, true).point = QPointF(points[i]);
    }

    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override
    {
        PaintOp& op = record(PaintOp::Polygon, false);
        // The points are copied, since the painter's array need not outlive the call.
        op.polygon = QPolygonF(QVector<QPointF>(points, points + count));
        op.polygonMode = mode;
    }

    void drawPolygon(const QPoint* points, int count, PolygonDrawMode mode) override
    {
        PaintOp& op = record(PaintOp::Polygon, true);
        for (int i = 0; i < count; ++i)
            op.polygon.append(QPointF(points[i]));
        op.polygonMode = mode;
    }

    void drawPixmap(const QRectF& rect, const QPixmap& pixmap, const QRectF& source) override
    {
        PaintOp& op = record(PaintOp::Pixmap, false);
        op.rect = rect;
        // Kept as an image, so that its pixels can be compared and replay can draw it without the
        // pixmap.
        op.image = pixmap.toImage();
        op.sourceRect = source;
    }

    void drawTiledPixmap(const QRectF& rect, const QPixmap& pixmap, const QPointF& offset) override
    {
        PaintOp& op = record(PaintOp::TiledPixmap, false);
        op.rect = rect;
        op.image = pixmap.toImage();
        // For a tiled pixmap, point is the offset into the tile and not a place on the device.
        op.point = offset;
    }

    void drawImage(const QRectF& rect, const QImage& image, const QRectF& source,
                   Qt::ImageConversionFlags flags) override
    {
        PaintOp& op = record(PaintOp::Image, false);
        op.rect = rect;
        op.image = image;
        op.sourceRect = source;
        op.imageFlags = flags;
    }

    void drawTextItem(const QPointF& position, const QTextItem& item) override
    {
        PaintOp& op = record(PaintOp::Text, false);
        op.text = item.text();
        op.font = item.font();
        op.position = position;
        op.ascent = item.ascent();
        op.descent = item.descent();
        op.width = item.width();
    }

private:
    // Stores the operation with its state first and returns the stored entry, so that the caller
    // fills in the geometry in place. The reference holds until the next append, which may move
    // the contents of the list.
    PaintOp& record(PaintOp::Kind kind, bool integer)
    {
        PaintOp op;
        op.kind = kind;
        op.integer = integer;
        op.state = currentState();
        ops.append(op);
        return ops.last();
    }

    PaintState currentState() const
    {
        PaintState result;
        // The painter's state changes with its next setting, so the values are copied now.
        result.pen = state->pen();
        result.brush = state->brush();
        result.brushOrigin = state->brushOrigin();
        result.hints = state->renderHints();
        result.transform = state->transform();
        result.clipEnabled = m_clipEnabled;
        // A clip that is switched off is left out here, though m_clip keeps it for when clipping
        // is enabled again.
        result.clip = m_clipEnabled ? m_clip : QPainterPath();
        result.opacity = state->opacity();
        result.compositionMode = state->compositionMode();
        result.font = state->font();
        result.backgroundMode = state->backgroundMode();
        result.background = state->backgroundBrush();
        return result;
    }

    // Intersecting while no clip is in force takes the new clip whole, since there is nothing to
    // cut it with. With a clip from 0 to 10 in force, one from 5 to 20 leaves 5 to 10. NoClip
    // forgets the shape as well, so enabling clipping afterwards does nothing until a clip is
    // given.
    void applyClip(const QPainterPath& device, Qt::ClipOperation operation)
    {
        switch (operation) {
        case Qt::NoClip:
            m_clip = QPainterPath();
            m_clipSet = false;
            m_clipEnabled = false;
            return;
        case Qt::ReplaceClip:
            m_clip = device;
            break;
        case Qt::IntersectClip:
            m_clip = m_clipEnabled ? m_clip.intersected(device) : device;
            break;
        }
        m_clipSet = true;
        m_clipEnabled = true;
    }

    bool m_clipSet = false;     // a clip has been given since the last NoClip
    bool m_clipEnabled = false; // and it is in force
    QPainterPath m_clip;        // device coordinates
};

} // namespace

QRectF PaintOp::clipRect() const
{
    // In device coordinates, as the recorded clip is; a null rect stands for no clip.
    return state.clipEnabled ? state.clip.boundingRect() : QRectF();
}

QRectF PaintOp::logicalClipRect() const
{
    if (!state.clipEnabled)
        return QRectF();
    // The path is mapped back before its box is taken, because boxing it first could give a larger
    // rectangle under a rotation. With a scale of 2, a clip from 20 to 40 reads as 10 to 20.
    return state.transform.inverted().map(state.clip).boundingRect();
}

QRectF PaintOp::textBox() const
{
    // The position is on the baseline: at y 100 with ascent 12 and descent 3, the box runs from 88
    // to 103.
    return QRectF(position.x(), position.y() - ascent, width, ascent + descent);
}

QString PaintOp::kindName() const
{
    // Indexed by the value of the kind, so the names must stay in the order of the enumeration.
    static const char* const names[] = {"Line",    "Rect", "Ellipse", "Path",   "Polygon",
                                        "Point",   "Text", "Image",   "Pixmap", "TiledPixmap"};
    return QString::fromLatin1(names[kind]);
}

// A dpi of zero or less takes the resolution of a plain QImage, so that fonts are sized as they
// would be on an image.
RecordingDevice::RecordingDevice(const QSize& size, int dpi)
    : m_size(size)
    , m_dpi(dpi > 0 ? dpi : QImage(1, 1, QImage::Format_RGB32).logicalDpiY())
    , m_engine(std::make_unique<RecordingEngine>())
{
}

RecordingDevice::~RecordingDevice() = default;

QPaintEngine* RecordingDevice::paintEngine() const
{
    return m_engine.get();
}

const QVector<PaintOp>& RecordingDevice::ops() const
{
    // The constructor puts a RecordingEngine into m_engine, so the cast holds. The caller gets the
    // live list, which grows with further painting and which clear empties.
    return static_cast<RecordingEngine*>(m_engine.get())->ops;
}

QVector<PaintOp> RecordingDevice::ops(PaintOp::Kind kind) const
{
    // A copy, which stays as it is when more is painted, unlike the live list above.
    QVector<PaintOp> result;
    for (const PaintOp& op : ops())
        if (op.kind == kind)
            result.append(op);
    return result;
}

int RecordingDevice::count(PaintOp::Kind kind) const
{
    int result = 0;
    for (const PaintOp& op : ops())
        result += op.kind == kind ? 1 : 0;
    return result;
}

QVector<PaintOp::Kind> RecordingDevice::kinds() const
{
    QVector<PaintOp::Kind> result;
    for (const PaintOp& op : ops())
        result.append(op.kind);
    return result;
}

void RecordingDevice::clear()
{
    static_cast<RecordingEngine*>(m_engine.get())->ops.clear();
}

QVector<PaintOp> RecordingDevice::referenceText(const QRectF& rect, int flags, const QString& text,
                                               const QFont& font) const
{
    // The same size and dpi, since font metrics depend on the resolution. A device of its own
    // keeps the reference out of this one's list.
    RecordingDevice reference(m_size, m_dpi);
    {
        // The block ends the painter before its device is read and destroyed.
        QPainter painter(&reference);
        painter.setFont(font);
        painter.drawText(rect, flags, text, nullptr);
    }
    // One drawText call can give several items, for instance one for each line of text.
    return reference.ops(PaintOp::Text);
}

int RecordingDevice::metric(PaintDeviceMetric metric) const
{
    switch (metric) {
    case PdmWidth:
        return m_size.width();
    case PdmHeight:
        return m_size.height();
    case PdmWidthMM:
        // For example, 960 pixels at 96 dpi are 254 mm.
        return qRound(m_size.width() * 25.4 / m_dpi);
    case PdmHeightMM:
        return qRound(m_size.height() * 25.4 / m_dpi);
    case PdmNumColors:
        // The number of colours in 32 bits does not fit an int, so the largest int stands for it.
        return 0x7fffffff;
    case PdmDepth:
        return 32;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
        return m_dpi;
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        // Qt reads this metric as a fixed-point number, so a ratio of 1 is the scale factor
        // itself.
        return int(devicePixelRatioFScale());
    }
    return QPaintDevice::metric(metric);
}

void replay(QPainter* painter, const QVector<PaintOp>& ops)
{
    for (const PaintOp& op : ops) {
        const PaintState& s = op.state;
        // The recorded clip is in device coordinates, so it is set under the identity transform.
        // The operation's own transform follows and leaves the clip where it is. A transform or
        // clip that the painter had before is replaced, not combined.
        painter->setTransform(QTransform());
        if (s.clipEnabled)
            painter->setClipPath(s.clip);
        else
            painter->setClipping(false);
        painter->setTransform(s.transform);
        painter->setPen(s.pen);
        painter->setBrush(s.brush);
        painter->setBrushOrigin(s.brushOrigin);
        // setRenderHints leaves the hints it is not given as they were, so all are switched off
        // before the recorded ones go on.
        painter->setRenderHints(QPainter::RenderHints(~0), false);
        painter->setRenderHints(s.hints, true);
        painter->setOpacity(s.opacity);
        painter->setCompositionMode(s.compositionMode);
        painter->setBackgroundMode(s.backgroundMode);
        painter->setBackground(s.background);
        switch (op.kind) {
        case PaintOp::Line:
            // Calls the overload that was recorded, so that the line arrives in the same number
            // type.
            if (op.integer)
                painter->drawLine(op.line.toLine());
            else
                painter->drawLine(op.line);
            break;
        case PaintOp::Rect:
            painter->drawRect(op.rect);
            break;
        case PaintOp::Ellipse:
            painter->drawEllipse(op.rect);
            break;
        case PaintOp::Path:
            painter->drawPath(op.path);
            break;
        case PaintOp::Polygon:
            // A polyline stays open and unfilled. Convex polygons take the odd-even branch, which
            // fills them just as the winding rule would.
            if (op.polygonMode == QPaintEngine::PolylineMode)
                painter->drawPolyline(op.polygon);
            else
                painter->drawPolygon(op.polygon, op.polygonMode == QPaintEngine::WindingMode ? Qt::WindingFill
                                                                                             : Qt::OddEvenFill);
            break;
        case PaintOp::Point:
            painter->drawPoint(op.point);
            break;
        case PaintOp::Text:
            // The font of the item itself is used; the one in the recorded state is not restored.
            painter->setFont(op.font);
            painter->drawText(op.position, op.text);
            break;
        case PaintOp::Image:
            painter->drawImage(op.rect, op.image, op.sourceRect, op.imageFlags);
            break;
        case PaintOp::Pixmap:
            painter->drawImage(op.rect, op.image, op.sourceRect);
            break;
        case PaintOp::TiledPixmap:
            painter->drawTiledPixmap(op.rect, QPixmap::fromImage(op.image), op.point);
            break;
        }
    }
}

QVector<QPainterPath::Element> pathElements(const QPainterPath& path)
{
    // The elements come as Qt stores them: a curve takes three, its first control point as the
    // curve element and the second control point and the end as data elements.
    QVector<QPainterPath::Element> result;
    for (int i = 0; i < path.elementCount(); ++i)
        result.append(path.elementAt(i));
    return result;
}

QVector<QPainterPath::ElementType> pathElementTypes(const QPainterPath& path)
{
    QVector<QPainterPath::ElementType> result;
    for (int i = 0; i < path.elementCount(); ++i)
        result.append(path.elementAt(i).type);
    return result;
}

QPointF pathStart(const QPainterPath& path)
{
    // An empty path gives (0, 0), just as a path that starts at the origin does.
    return path.elementCount() > 0 ? QPointF(path.elementAt(0)) : QPointF();
}

QPointF pathEnd(const QPainterPath& path)
{
    return path.currentPosition();
}

QVector<QPointF> pathMoveTos(const QPainterPath& path)
{
    QVector<QPointF> result;
    for (int i = 0; i < path.elementCount(); ++i)
        if (path.elementAt(i).isMoveTo())
            result.append(path.elementAt(i));
    return result;
}

QVector<QLineF> pathLines(const QPainterPath& path)
{
    QVector<QLineF> result;
    // A line element holds its end alone, so its start is the element before it; after a curve
    // that is the curve's end point. The first element has none before it, so the loop starts at
    // 1.
    for (int i = 1; i < path.elementCount(); ++i)
        if (path.elementAt(i).isLineTo())
            result.append(QLineF(path.elementAt(i - 1), path.elementAt(i)));
    return result;
}

// With a tolerance of 0.001, 1000 and 1000.5 are equal (0.5 against about 1), while 0 and 0.5 are
// not (0.5 against 0.001).
bool fuzzyEqual(qreal a, qreal b, qreal tolerance)
{
    // Relative for large numbers, absolute around zero, where qFuzzyCompare fails.
    return qAbs(a - b) <= tolerance * qMax(qreal(1), qMax(qAbs(a), qAbs(b)));
}

bool fuzzyEqual(const QPointF& a, const QPointF& b, qreal tolerance)
{
    return fuzzyEqual(a.x(), b.x(), tolerance) && fuzzyEqual(a.y(), b.y(), tolerance);
}

bool fuzzyEqual(const QLineF& a, const QLineF& b, qreal tolerance)
{
    // Direction counts: a line and its reverse are not equal.
    return fuzzyEqual(a.p1(), b.p1(), tolerance) && fuzzyEqual(a.p2(), b.p2(), tolerance);
}

bool fuzzyEqual(const QRectF& a, const QRectF& b, qreal tolerance)
{
    // Width and height are compared as such, so their tolerance follows their own size and not how
    // far from the origin the rectangle lies.
    return fuzzyEqual(a.topLeft(), b.topLeft(), tolerance) && fuzzyEqual(a.width(), b.width(), tolerance)
        && fuzzyEqual(a.height(), b.height(), tolerance);
}

bool fuzzyEqual(const QTransform& a, const QTransform& b, qreal tolerance)
{
    return fuzzyEqual(a.m11(), b.m11(), tolerance) && fuzzyEqual(a.m12(), b.m12(), tolerance)
        && fuzzyEqual(a.m13(), b.m13(), tolerance) && fuzzyEqual(a.m21(), b.m21(), tolerance)
        && fuzzyEqual(a.m22(), b.m22(), tolerance) && fuzzyEqual(a.m23(), b.m23(), tolerance)
        && fuzzyEqual(a.m31(), b.m31(), tolerance) && fuzzyEqual(a.m32(), b.m32(), tolerance)
        && fuzzyEqual(a.m33(), b.m33(), tolerance);
}

bool fuzzyEqual(const QPainterPath& a, const QPainterPath& b, qreal tolerance)
{
    // The structure has to match too, so the same shape built from other elements is unequal here;
    // outlineDistance compares shapes whatever their elements.
    if (a.elementCount() != b.elementCount() || a.fillRule() != b.fillRule())
        return false;
    for (int i = 0; i < a.elementCount(); ++i) {
        const QPainterPath::Element ea = a.elementAt(i);
        const QPainterPath::Element eb = b.elementAt(i);
        if (ea.type != eb.type || !fuzzyEqual(QPointF(ea), QPointF(eb), tolerance))
            return false;
    }
    return true;
}

QPointF curvePoint(const QPointF& p0, const QPointF& p1, const QPointF& p2, const QPointF& p3, qreal t)
{
    // At t = 0 this gives p0 and at 1 it gives p3; at 0.5 the weights are 1/8, 3/8, 3/8 and 1/8.
    const qreal u = 1 - t;
    return u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
}

namespace {

// The path as lines no longer than a pixel: each curve cut into as many pieces as its control polygon is long.
QVector<QPolygonF> polylinesOf(const QPainterPath& path)
{
    constexpr qreal kStep = 1.0;
    QVector<QPolygonF> result;
    const auto add = [&](const QPointF& to, auto pointAt, qreal length) {
        // Rounded up and at least one, so a length of 2.5 takes three steps and a line of no
        // length still adds its end.
        const int steps = qMax(1, int(std::ceil(length / kStep)));
        for (int k = 1; k <= steps; ++k)
            result.last() << pointAt(qreal(k) / steps);
        // The computed end may be off by rounding, and the next piece starts from it, so the exact
        // point replaces it.
        result.last().last() = to;
    };
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element element = path.elementAt(i);
        const QPointF point(element.x, element.y);
        // A move starts a new polygon, so the gap between two subpaths is not taken for a line.
        if (element.isMoveTo() || result.isEmpty()) {
            result.append(QPolygonF(QVector<QPointF>{point}));
        } else if (element.isLineTo()) {
            // A copy, since add appends to this very polygon while the lambda still needs the old
            // end.
            const QPointF from = result.last().last();
            add(point, [&](qreal t) { return from + t * (point - from); }, QLineF(from, point).length());
        } else if (element.isCurveTo() && i + 2 < path.elementCount()) {
            const QPointF p0 = result.last().last();
            const QPointF p1 = point;
            const QPointF p2(path.elementAt(i + 1).x, path.elementAt(i + 1).y);
            const QPointF p3(path.elementAt(i + 2).x, path.elementAt(i + 2).y);
            const auto at = [&](qreal t) { return curvePoint(p0, p1, p2, p3, t); };
            // The control polygon is never shorter than its curve, so it gives a step count
            // without measuring the curve itself.
            const qreal hull = QLineF(p0, p1).length() + QLineF(p1, p2).length() + QLineF(p2, p3).length();
            add(p3, at, hull);
            // Skips the two data elements, which belong to the curve just added.
            i += 2;
        }
    }
    return result;
}

qreal distanceToSegment(const QPointF& point, const QPointF& a, const QPointF& b)
{
    const QPointF ab = b - a;
    const qreal lengthSquared = QPointF::dotProduct(ab, ab);
    // The point's projection on the line, held to the segment. For the segment (0, 0) to (10, 0)
    // and the point (13, 4), 1.3 becomes 1 and the distance is 5. Where both ends coincide, t is
    // 0, which avoids a division by zero.
    const qreal t = lengthSquared > 0 ? qBound<qreal>(0, QPointF::dotProduct(point - a, ab) / lengthSquared, 1) : 0;
    return QLineF(point, a + t * ab).length();
}

// The greatest distance from a point of from to the nearest of onto.
qreal farthestFrom(const QVector<QPolygonF>& from, const QVector<QPolygonF>& onto)
{
    qreal farthest = 0;
    for (const QPolygonF& line : from) {
        for (const QPointF& point : line) {
            qreal nearest = std::numeric_limits<qreal>::infinity();
            for (const QPolygonF& other : onto) {
                // A polygon of one point has no segment for the loop below, so the point itself is
                // measured.
                if (other.size() == 1)
                    nearest = qMin(nearest, QLineF(point, other.first()).length());
                for (int k = 1; k < other.size(); ++k)
                    nearest = qMin(nearest, distanceToSegment(point, other[k - 1], other[k]));
            }
            farthest = qMax(farthest, nearest);
        }
    }
    return farthest;
}

} // namespace

qreal outlineDistance(const QPainterPath& a, const QPainterPath& b)
{
    const QVector<QPolygonF> lineA = polylinesOf(a);
    const QVector<QPolygonF> lineB = polylinesOf(b);
    // An outline is infinitely far from an empty one, while two empty ones are 0 apart.
    if (lineA.isEmpty() != lineB.isEmpty())
        return std::numeric_limits<qreal>::infinity();
    // Both directions are needed. Between a line from 0 to 10 and one from 0 to 30, the points of
    // the short one all lie on the long one, which gives 0, but the far end of the long one is 20
    // away, so the result is 20.
    return qMax(farthestFrom(lineA, lineB), farthestFrom(lineB, lineA));
}

QString describe(qreal value)
{
    // Seventeen significant digits tell any two different doubles apart, so values that failed a
    // comparison do not print alike.
    return QString::number(value, 'g', 17);
}

QString describe(const QPointF& point)
{
    return QStringLiteral("(%1, %2)").arg(describe(point.x()), describe(point.y()));
}

QString describe(const QLineF& line)
{
    return QStringLiteral("%1 -> %2").arg(describe(line.p1()), describe(line.p2()));
}

QString describe(const QRectF& rect)
{
    return QStringLiteral("(%1, %2, %3 x %4)")
        .arg(describe(rect.x()), describe(rect.y()), describe(rect.width()), describe(rect.height()));
}

QString describe(const QTransform& t)
{
    return QStringLiteral("[%1 %2 %3; %4 %5 %6; %7 %8 %9]")
        .arg(describe(t.m11()), describe(t.m12()), describe(t.m13()), describe(t.m21()), describe(t.m22()),
             describe(t.m23()), describe(t.m31()), describe(t.m32()), describe(t.m33()));
}

QString describe(const QPainterPath& path)
{
    // Indexed by Qt's element type: move, line, curve and curve data. A curve therefore reads as
    // one C followed by two d.
    static const char* const types[] = {"M", "L", "C", "d"};
    QStringList parts;
    for (const QPainterPath::Element& e : pathElements(path))
        parts.append(QString::fromLatin1(types[e.type]) + describe(QPointF(e)));
    return parts.join(QLatin1Char(' '));
}

QString describe(const PaintOp& op)
{
    QString geometry;
    switch (op.kind) {
    case PaintOp::Line:
        geometry = describe(op.line);
        break;
    case PaintOp::Path:
        geometry = describe(op.path);
        break;
    case PaintOp::Point:
        geometry = describe(op.point);
        break;
    case PaintOp::Text:
        geometry = QStringLiteral("\"%1\" at %2").arg(op.text, describe(op.position));
        break;
    case PaintOp::Polygon: {
        QStringList points;
        for (const QPointF& p : op.polygon)
            points.append(describe(p));
        geometry = points.join(QLatin1Char(' '));
        break;
    }
    default:
        // Rectangles, ellipses, images and pixmaps all keep their place in rect.
        geometry = describe(op.rect);
        break;
    }
    return QStringLiteral("%1 %2 pen %3/%4 brush %5/%6")
        .arg(op.kindName(), geometry, op.state.pen.color().name(QColor::HexArgb), describe(op.state.pen.widthF()))
        .arg(int(op.state.brush.style()))
        .arg(op.state.brush.color().name(QColor::HexArgb));
}

// Reads the turn of the x axis alone, so a uniform scale does not change it. A quarter turn has
// m11 = 0 and m12 = 1 and gives 90; three quarters give -90, as the result lies between -180 and
// 180.
qreal rotationDegrees(const QTransform& transform)
{
    // y grows downwards, so atan2 of the mapped x axis turns clockwise on screen.
    return qRadiansToDegrees(qAtan2(transform.m12(), transform.m11()));
}

} // namespace testsupport

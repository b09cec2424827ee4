#include "support/recordingdevice.h"
#include "support/testmain.h"

#include "faces/sectorarc.h"

#include <QPainterPath>
#include <QtMath>

#include <cmath>
#include <limits>

// A gauge's arcs are made of one curve per sector of six degrees: the curves of the sectors an arc fills
// whole are the very same at every span, so that a frame drawn again along one sector equals a whole one;
// and the arcs follow their ellipse as closely as the toolkit's own, ending where they are asked to.

namespace {

// One cubic curve of a path: its start and its three control points.
struct Curve
{
    QPointF points[4];

    bool operator==(const Curve& other) const
    {
        for (int k = 0; k < 4; ++k) {
            if (points[k].x() != other.points[k].x() || points[k].y() != other.points[k].y())
                return false;
        }
        return true;
    }
};

QVector<Curve> curvesOf(const QPainterPath& path)
{
    QVector<Curve> curves;
    for (int i = 1; i + 2 < path.elementCount(); ++i) {
        if (!path.elementAt(i).isCurveTo())
            continue;
        Curve curve;
        for (int k = 0; k < 4; ++k) {
            const QPainterPath::Element element = path.elementAt(i - 1 + k);
            curve.points[k] = QPointF(element.x, element.y);
        }
        curves.append(curve);
        i += 2;
    }
    return curves;
}

QPainterPath arc(const QRectF& rect, double start, double sweep)
{
    QPainterPath path(QPointF(-5, -5));
    sectorarc::arcTo(path, rect, start, sweep);
    return path;
}

// Where on the ellipse inside rect a point lies: 1 on it, less inside, more outside.
double ellipseValue(const QRectF& rect, const QPointF& point)
{
    const double x = (point.x() - rect.center().x()) / (0.5 * rect.width());
    const double y = (point.y() - rect.center().y()) / (0.5 * rect.height());
    return x * x + y * y;
}

QPointF onEllipse(const QRectF& rect, double degrees)
{
    const double radians = qDegreesToRadians(degrees);
    return rect.center() + QPointF(0.5 * rect.width() * std::cos(radians), -0.5 * rect.height() * std::sin(radians));
}

} // namespace

class TestSectorArc : public QObject
{
    Q_OBJECT

private slots:
    void wholeSectorsAreTheSameCurves_data();
    void wholeSectorsAreTheSameCurves();
    void followsTheEllipse_data();
    void followsTheEllipse();
    void leavesOutWhatTheToolkitLeavesOut_data();
    void leavesOutWhatTheToolkitLeavesOut();
};

void TestSectorArc::wholeSectorsAreTheSameCurves_data()
{
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<double>("start");
    QTest::addColumn<double>("sweep");
    QTest::addColumn<double>("otherStart");
    QTest::addColumn<double>("otherSweep");
    QTest::addColumn<int>("shared");

    const QRectF square(109.5, 59.25, 422, 422);
    // The pie's and the ring's outer arc: clockwise from 12 o'clock.
    QTest::newRow("clockwise, a second more") << square << 90.0 << -42.0 << 90.0 << -48.0 << 7;
    QTest::newRow("clockwise, into the next quarter") << square << 90.0 << -90.0 << 90.0 << -96.0 << 15;
    QTest::newRow("clockwise, to a whole turn") << square << 90.0 << -354.0 << 90.0 << -360.0 << 59;
    QTest::newRow("clockwise, a part of a sector more") << square << 90.0 << -185.8 << 90.0 << -191.6 << 30;
    // 360 x 21 / 60 computes to 125.99999999999999.
    QTest::newRow("clockwise, computed a hair short of a boundary")
        << square << 90.0 << -360.0 * (21.0 / 60.0) << 90.0 << -132.0 << 21;
    // The ring's hole: counter-clockwise from where the ring ends back to 12 o'clock.
    QTest::newRow("counter-clockwise, a second more") << square << 48.0 << 42.0 << 42.0 << 48.0 << 7;
    QTest::newRow("counter-clockwise, computed a hair short of a boundary")
        << square << 90.0 - 360.0 * (21.0 / 60.0) << 360.0 * (21.0 / 60.0) << -42.0 << 132.0 << 21;
    QTest::newRow("an ellipse") << QRectF(3, 4, 300, 120) << 90.0 << -100.0 << 90.0 << -250.0 << 16;
}

void TestSectorArc::wholeSectorsAreTheSameCurves()
{
    QFETCH(QRectF, rect);
    QFETCH(double, start);
    QFETCH(double, sweep);
    QFETCH(double, otherStart);
    QFETCH(double, otherSweep);
    QFETCH(int, shared);

    const QVector<Curve> few = curvesOf(arc(rect, start, sweep));
    const QVector<Curve> many = curvesOf(arc(rect, otherStart, otherSweep));
    int same = 0;
    for (const Curve& curve : few)
        same += many.contains(curve) ? 1 : 0;
    QCOMPARE(same, shared);
}

void TestSectorArc::followsTheEllipse_data()
{
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<double>("start");
    QTest::addColumn<double>("sweep");
    QTest::addColumn<double>("end");
    QTest::addColumn<int>("curves");

    const QRectF square(109, 59, 422, 422);
    QTest::newRow("a second") << square << 90.0 << -6.0 << 84.0 << 1;
    QTest::newRow("day 17 of 31") << square << 90.0 << -360.0 * 17 / 31 << 90.0 - 360.0 * 17 / 31 << 33;
    // 360 x 31 / 60 computes to 186.00000000000003: no sliver of a curve beyond the last sector.
    QTest::newRow("31 seconds as computed") << square << 90.0 << -360.0 * (31.0 / 60.0) << -96.0 << 31;
    QTest::newRow("a whole turn") << square << 90.0 << -360.0 << -270.0 << 60;
    QTest::newRow("more than a turn stops at one") << square << 90.0 << -500.0 << -270.0 << 60;
    QTest::newRow("counter-clockwise from within a sector") << square << 47.5 << 42.5 << 90.0 << 8;
    QTest::newRow("a start beyond a turn") << square << 450.0 << -12.0 << 78.0 << 2;
    QTest::newRow("nothing") << square << 90.0 << 0.0 << 90.0 << 0;
    QTest::newRow("an ellipse") << QRectF(10, 20, 300, 100) << 0.0 << 135.0 << 135.0 << 23;
    QTest::newRow("a mirrored square") << QRectF(300, 300, -200, -200) << 90.0 << -30.0 << 60.0 << 5;
}

void TestSectorArc::followsTheEllipse()
{
    QFETCH(QRectF, rect);
    QFETCH(double, start);
    QFETCH(double, sweep);
    QFETCH(double, end);
    QFETCH(int, curves);

    const QPainterPath path = arc(rect, start, sweep);
    // A line to where the arc starts, as the toolkit's arcTo draws one.
    QVERIFY(path.elementAt(1).isLineTo());
    VESPERA_FUZZY_COMPARE(QPointF(path.elementAt(1).x, path.elementAt(1).y), onEllipse(rect, start));
    VESPERA_FUZZY_COMPARE(testsupport::pathEnd(path), onEllipse(rect, end));
    const QVector<Curve> found = curvesOf(path);
    QCOMPARE(found.size(), curves);
    // Every curve stays on the ellipse (the toolkit's own stray by three parts in ten thousand).
    for (const Curve& curve : found) {
        for (int k = 0; k <= 8; ++k) {
            const QPointF point = testsupport::curvePoint(curve.points[0], curve.points[1], curve.points[2],
                                                          curve.points[3], k / 8.0);
            QVERIFY2(qAbs(ellipseValue(rect, point) - 1) < 1e-6, qPrintable(testsupport::describe(point)));
        }
    }
    // The same shape as the toolkit's arc.
    QPainterPath toolkit(QPointF(-5, -5));
    toolkit.arcTo(rect, start, sweep);
    VESPERA_OUTLINE_COMPARE(path, toolkit, 0.1);
}

void TestSectorArc::leavesOutWhatTheToolkitLeavesOut_data()
{
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<double>("start");
    QTest::addColumn<double>("sweep");

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    QTest::newRow("a point") << QRectF(40, 40, 0, 0) << 90.0 << -90.0;
    QTest::newRow("a rectangle not a number wide") << QRectF(0, 0, nan, 10) << 90.0 << -90.0;
    QTest::newRow("an endless rectangle") << QRectF(0, 0, 10, infinity) << 90.0 << -90.0;
    QTest::newRow("a start not a number") << QRectF(0, 0, 10, 10) << nan << -90.0;
    QTest::newRow("an endless sweep") << QRectF(0, 0, 10, 10) << 90.0 << -infinity;
}

void TestSectorArc::leavesOutWhatTheToolkitLeavesOut()
{
    QFETCH(QRectF, rect);
    QFETCH(double, start);
    QFETCH(double, sweep);

    const QPainterPath path = arc(rect, start, sweep);
    QCOMPARE(path.elementCount(), 1);
}

VESPERA_TEST_MAIN(TestSectorArc)
#include "tst_sectorarc.moc"

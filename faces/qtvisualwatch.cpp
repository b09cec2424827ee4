#include "faces/qtvisualwatch.h"

#include "faces/exacttext.h"
#include "faces/truncation.h"

#include <QLine>
#include <QPainter>
#include <QTransform>

namespace {
// Every size is a share of the radius, which is a share of the shorter half side.
constexpr double kRadiusFactor = 0.8;
constexpr double kMarkPenFactor = 0.04;
constexpr double kMarkHalfLengthFactor = 0.05;
constexpr double kHourPenFactor = 0.025;
constexpr double kMinutePenFactor = 0.02;
constexpr double kTailFactor = -0.1;
constexpr double kHourLengthFactor = 0.6;
constexpr double kMinuteLengthFactor = 0.8;
constexpr double kOnePixel = 1.0;
constexpr int kMarks = 12;
constexpr double kFullTurn = 360.0;
constexpr double kTwelveOClock = -90.0; // QPainter::rotate counts from 3 o'clock, clockwise

// Copies the painter's pen with a new width and makes it current.
void widenPen(QPainter* painter, double width)
{
    QPen pen = painter->pen();
    pen.setWidthF(width);
    painter->setPen(pen);
}

// One whole-pixel line along the rotated x axis; the ends are truncated towards zero.
void drawRay(QPainter* painter, double angle, double from, double to)
{
    painter->save();
    painter->rotate(angle);
    painter->drawLine(QLine(truncation::toInt(from), 0, truncation::toInt(to), 0));
    painter->restore();
}

// Where drawRay draws around the centre with a pen of the width: the line, its square caps and a pixel
// of antialiased edge.
QRectF rayArea(const QPointF& centre, double angle, double from, double to, double width)
{
    const double reach = 0.5 * width + kOnePixel;
    const QRectF band(QPointF(truncation::toInt(from) - reach, -reach), QPointF(truncation::toInt(to) + reach, reach));
    QTransform turn;
    turn.translate(centre.x(), centre.y());
    turn.rotate(angle);
    return turn.mapRect(band);
}

// The hands' angles and lengths for a time: the hour hand first.
struct Hand
{
    double angle;
    double length;
    double width;
};

QVector<Hand> handsOf(double r, const QTime& time)
{
    const int hour = time.hour() % 12;
    const int minute = time.minute();
    return {{(hour + minute / 60.0) / 12.0 * kFullTurn + kTwelveOClock, kHourLengthFactor * r + kOnePixel,
             kHourPenFactor * r + kOnePixel},
            {minute * kFullTurn / 60.0 + kTwelveOClock, kMinuteLengthFactor * r + kOnePixel,
             kMinutePenFactor * r + kOnePixel}};
}
} // namespace

QtVisualWatch::QtVisualWatch(QObject* parent)
    : QtVisual(parent)
{
    setObjectName(QStringLiteral("QtVisualWatch"));
}

void QtVisualWatch::draw(QPainter* painter, const QRectF& rect, const QDateTime& moment, const Settings& settings)
{
    drawWatch(painter, rect, moment.time(), settings.colorValue1, settings.colorValue2);
}

void QtVisualWatch::drawWatch(QPainter* painter, const QRectF& rect, const QTime& time, const QColor& marks,
                              const QColor& hands)
{
    painter->setRenderHint(QPainter::Antialiasing, true);
    const QPointF centre(rect.left() + 0.5 * rect.width(), rect.top() + 0.5 * rect.height());
    painter->setPen(marks);
    const double r = kRadiusFactor * 0.5 * qMin(rect.width(), rect.height());
    widenPen(painter, kMarkPenFactor * r + kOnePixel);
    painter->translate(centre);

    const double t = kMarkHalfLengthFactor * r + kOnePixel;
    for (int i = 0; i < kMarks; ++i)
        drawRay(painter, i * kFullTurn / kMarks, r - t, r + t);

    painter->setPen(hands);
    for (const Hand& hand : handsOf(r, time)) {
        widenPen(painter, hand.width);
        drawRay(painter, hand.angle, kTailFactor * r, hand.length);
    }
}

QVector<QtVisual::Part> QtVisualWatch::parts(const QRectF& rect, const QDateTime& moment, const Settings&,
                                              const QPaintDevice*) const
{
    const QPointF centre(rect.left() + 0.5 * rect.width(), rect.top() + 0.5 * rect.height());
    const double r = kRadiusFactor * 0.5 * qMin(rect.width(), rect.height());
    QVector<Part> result;
    // The marks never change, but they are drawn again where the whole face moves.
    const double t = kMarkHalfLengthFactor * r + kOnePixel;
    for (int i = 0; i < kMarks; ++i)
        result.append({rayArea(centre, i * kFullTurn / kMarks, r - t, r + t, kMarkPenFactor * r + kOnePixel),
                       QStringLiteral("mark")});
    for (const Hand& hand : handsOf(r, moment.time()))
        result.append({rayArea(centre, hand.angle, kTailFactor * r, hand.length, hand.width), exactText(hand.angle)});
    return result;
}

QString QtVisualWatch::appearance(const QDateTime& moment, const Settings&) const
{
    // The hands show the hour of twelve and the minute; seconds never move them.
    const QTime time = moment.time();
    return QString::number((time.hour() % 12) * 60 + time.minute());
}

#include "faces/qtvisualwatch.h"

#include "faces/truncation.h"

#include <QLine>
#include <QPainter>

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
    const int hour = time.hour() % 12;
    const int minute = time.minute();
    widenPen(painter, kHourPenFactor * r + kOnePixel);
    drawRay(painter, (hour + minute / 60.0) / 12.0 * kFullTurn + kTwelveOClock, kTailFactor * r,
            kHourLengthFactor * r + kOnePixel);
    widenPen(painter, kMinutePenFactor * r + kOnePixel);
    drawRay(painter, minute * kFullTurn / 60.0 + kTwelveOClock, kTailFactor * r, kMinuteLengthFactor * r + kOnePixel);
}

QString QtVisualWatch::appearance(const QDateTime& moment, const Settings&) const
{
    // The hands show the hour of twelve and the minute; seconds never move them.
    const QTime time = moment.time();
    return QString::number((time.hour() % 12) * 60 + time.minute());
}

#include "faces/qtvisualdatetime.h"

#include "faces/textdrawing.h"

QtVisualDateTime::QtVisualDateTime(QObject* parent)
    : QtVisual(parent)
{
    setObjectName(QStringLiteral("QtVisualDateTime"));
}

void QtVisualDateTime::draw(QPainter* painter, const QRectF& rect, const QDateTime& moment, const Settings& settings)
{
    drawDateTime(painter, rect, moment, settings.dateFormat, settings.timeFormat, settings.colorText,
                 settings.textShadow);
}

void QtVisualDateTime::drawDateTime(QPainter* painter, const QRectF& rect, const QDateTime& moment,
                                    const QString& dateFormat, const QString& timeFormat, const QColor& color,
                                    bool shadow)
{
    textdrawing::prepare(painter, color);
    // Each line is centred in its own half; both come from the one moment.
    const qreal half = rect.height() * 0.5;
    textdrawing::drawCentred(painter, rect.adjusted(0, 0, 0, -half), moment.date().toString(dateFormat), shadow);
    textdrawing::drawCentred(painter, rect.adjusted(0, half, 0, 0), moment.time().toString(timeFormat), shadow);
}

QString QtVisualDateTime::appearance(const QDateTime& moment, const Settings& settings) const
{
    // The date's length first, so that no pair of lines reads as another pair.
    const QString date = moment.date().toString(settings.dateFormat);
    return QString::number(date.size()) + QLatin1Char(':') + date + moment.time().toString(settings.timeFormat);
}

QVector<QtVisual::Part> QtVisualDateTime::parts(const QRectF& rect, const QDateTime& moment, const Settings& settings,
                                                const QPaintDevice* device) const
{
    const qreal half = rect.height() * 0.5;
    const QString date = moment.date().toString(settings.dateFormat);
    const QString time = moment.time().toString(settings.timeFormat);
    const auto area = [&](const QRectF& place, const QString& text) {
        return textdrawing::lineArea(settings.fontText, device, place, Qt::AlignCenter, text, settings.textShadow);
    };
    return {{area(rect.adjusted(0, 0, 0, -half), date), date}, {area(rect.adjusted(0, half, 0, 0), time), time}};
}

/*
 * Stacks a date line over a time line, each centred in its own half of the frame. Painting, the
 * appearance string and the measured parts each format the text anew from the same moment and
 * patterns, and split the frame in the same way. A change to the split or the formatting therefore
 * has to be made in each of them, or the measured areas no longer cover what is painted.
 */
#include "faces/qtvisualdatetime.h"

#include "faces/clocktext.h"
#include "faces/textdrawing.h"

#include <QPainter>

QtVisualDateTime::QtVisualDateTime(QObject* parent)
    : QtVisual(parent)
{
    setObjectName(QStringLiteral("QtVisualDateTime"));
}

void QtVisualDateTime::draw(QPainter* painter, const QRectF& rect, const QDateTime& moment, const Settings& settings)
{
    // As drawDateTime, but a line that cannot show through the clip is left out.
    textdrawing::prepare(painter, settings.colorText);
    const qreal half = rect.height() * 0.5;
    // For a frame from 0 to 100 in height, half is 50: the date gets 0 to 50 and the time 50 to
    // 100. Both arrays keep the date at index 0, as the loop pairs them by index.
    const QRectF places[] = {rect.adjusted(0, 0, 0, -half), rect.adjusted(0, half, 0, 0)};
    const QString lines[] = {clocktext::dateText(moment.date(), settings.dateFormat),
                             clocktext::timeText(moment.time(), settings.timeFormat)};
    for (int i = 0; i < 2; ++i) {
        // The area allows for the shadow as well, so a line whose shadow alone reaches into the
        // clip is still drawn.
        const QRectF area = textdrawing::lineArea(settings.fontText, painter->device(), places[i], Qt::AlignCenter,
                                                  lines[i], settings.textShadow);
        if (!clippedAway(painter, area))
            textdrawing::drawCentred(painter, places[i], lines[i], settings.textShadow);
    }
}

void QtVisualDateTime::drawDateTime(QPainter* painter, const QRectF& rect, const QDateTime& moment,
                                    const QString& dateFormat, const QString& timeFormat, const QColor& color,
                                    bool shadow)
{
    textdrawing::prepare(painter, color);
    // Each line is centred in its own half; both come from the one moment.
    const qreal half = rect.height() * 0.5;
    textdrawing::drawCentred(painter, rect.adjusted(0, 0, 0, -half), clocktext::dateText(moment.date(), dateFormat),
                             shadow);
    textdrawing::drawCentred(painter, rect.adjusted(0, half, 0, 0), clocktext::timeText(moment.time(), timeFormat),
                             shadow);
}

QString QtVisualDateTime::appearance(const QDateTime& moment, const Settings& settings) const
{
    // The date's length first, so that no pair of lines reads as another pair.
    const QString date = clocktext::dateText(moment.date(), settings.dateFormat);
    // Date "1.1" with time "1:00" gives "3:1.11:00", while "1.11" with ":00" gives "4:1.11:00";
    // without the length both would read "1.11:00".
    return QString::number(date.size()) + QLatin1Char(':') + date
        + clocktext::timeText(moment.time(), settings.timeFormat);
}

QVector<QtVisual::Part> QtVisualDateTime::parts(const QRectF& rect, const QDateTime& moment, const Settings& settings,
                                                const QPaintDevice* device) const
{
    const qreal half = rect.height() * 0.5;
    const QString date = clocktext::dateText(moment.date(), settings.dateFormat);
    const QString time = clocktext::timeText(moment.time(), settings.timeFormat);
    // The date's parts come before the time's, in the order draw paints the lines.
    QVector<Part> parts = textdrawing::lineParts(settings.fontText, device, rect.adjusted(0, 0, 0, -half),
                                                 Qt::AlignCenter, date, settings.textShadow);
    parts += textdrawing::lineParts(settings.fontText, device, rect.adjusted(0, half, 0, 0), Qt::AlignCenter, time,
                                    settings.textShadow);
    return parts;
}

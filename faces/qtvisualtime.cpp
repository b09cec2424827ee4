/*
 * Paints a moment's time of day as one centred line, and derives the painted text, the appearance
 * string and the measured part from the same time and pattern, so that all three agree.
 */
#include "faces/qtvisualtime.h"

#include "faces/clocktext.h"
#include "faces/textdrawing.h"

QtVisualTime::QtVisualTime(QObject* parent)
    : QtVisual(parent)
{
    setObjectName(QStringLiteral("QtVisualTime"));
}

void QtVisualTime::draw(QPainter* painter, const QRectF& rect, const QDateTime& moment, const Settings& settings)
{
    drawTime(painter, rect, moment.time(), settings.timeFormat, settings.colorText, settings.textShadow);
}

void QtVisualTime::drawTime(QPainter* painter, const QRectF& rect, const QTime& time, const QString& format,
                            const QColor& color, bool shadow)
{
    textdrawing::prepare(painter, color);
    textdrawing::drawCentred(painter, rect, clocktext::timeText(time, format), shadow);
}

QString QtVisualTime::appearance(const QDateTime& moment, const Settings& settings) const
{
    // The date plays no part: the same time on another day gives the same string.
    return clocktext::timeText(moment.time(), settings.timeFormat);
}

QVector<QtVisual::Part> QtVisualTime::parts(const QRectF& rect, const QDateTime& moment, const Settings& settings,
                                          const QPaintDevice* device) const
{
    const QString text = clocktext::timeText(moment.time(), settings.timeFormat);
    // Takes the whole frame, as drawTime does; a different rectangle or alignment here would move
    // the part off the painted glyphs.
    return textdrawing::lineParts(settings.fontText, device, rect, Qt::AlignCenter, text, settings.textShadow);
}

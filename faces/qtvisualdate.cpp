/*
 * Paints a moment's date as one centred line, and derives the painted text, the appearance string
 * and the measured part from the same date and pattern, so that all three agree.
 */
#include "faces/qtvisualdate.h"

#include "faces/clocktext.h"
#include "faces/textdrawing.h"

QtVisualDate::QtVisualDate(QObject* parent)
    : QtVisual(parent)
{
    setObjectName(QStringLiteral("QtVisualDate"));
}

void QtVisualDate::draw(QPainter* painter, const QRectF& rect, const QDateTime& moment, const Settings& settings)
{
    drawDate(painter, rect, moment.date(), settings.dateFormat, settings.colorText, settings.textShadow);
}

void QtVisualDate::drawDate(QPainter* painter, const QRectF& rect, const QDate& date, const QString& format,
                            const QColor& color, bool shadow)
{
    // The colour has to be set first, since drawCentred is given none.
    textdrawing::prepare(painter, color);
    textdrawing::drawCentred(painter, rect, clocktext::dateText(date, format), shadow);
}

QString QtVisualDate::appearance(const QDateTime& moment, const Settings& settings) const
{
    return clocktext::dateText(moment.date(), settings.dateFormat);
}

QVector<QtVisual::Part> QtVisualDate::parts(const QRectF& rect, const QDateTime& moment, const Settings& settings,
                                          const QPaintDevice* device) const
{
    const QString text = clocktext::dateText(moment.date(), settings.dateFormat);
    // Measured in settings.fontText, while draw passes no font on: the painter must already carry
    // that font for area and glyphs to match.
    return textdrawing::lineParts(settings.fontText, device, rect, Qt::AlignCenter, text, settings.textShadow);
}

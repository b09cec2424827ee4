#include "faces/qtvisualdate.h"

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
    textdrawing::prepare(painter, color);
    textdrawing::drawCentred(painter, rect, date.toString(format), shadow);
}

QString QtVisualDate::appearance(const QDateTime& moment, const Settings& settings) const
{
    return moment.date().toString(settings.dateFormat);
}

QVector<QtVisual::Part> QtVisualDate::parts(const QRectF& rect, const QDateTime& moment, const Settings& settings,
                                          const QPaintDevice* device) const
{
    const QString text = moment.date().toString(settings.dateFormat);
    return textdrawing::lineParts(settings.fontText, device, rect, Qt::AlignCenter, text, settings.textShadow);
}

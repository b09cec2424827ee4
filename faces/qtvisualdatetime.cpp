#include "faces/qtvisualdatetime.h"

#include "app/qtapplication.h"
#include "clock/clockreading.h"
#include "faces/textdrawing.h"

QtVisualDateTime::QtVisualDateTime(QObject* parent)
    : QtVisual(parent)
{
    setObjectName(QStringLiteral("QtVisualDateTime"));
}

void QtVisualDateTime::draw(QPainter* painter, const QRectF& rect)
{
    const QtApplication* app = QtApplication::instance();
    drawDateTime(painter, rect, clockreading::now(), app->dateFormat(), app->timeFormat(), app->colorText());
}

void QtVisualDateTime::drawDateTime(QPainter* painter, const QRectF& rect, const QDateTime& moment,
                                    const QString& dateFormat, const QString& timeFormat, const QColor& color)
{
    textdrawing::prepare(painter, color);
    // Each line is centred in its own half; both come from the one moment.
    const qreal half = rect.height() * 0.5;
    textdrawing::drawCentred(painter, rect.adjusted(0, 0, 0, -half), moment.date().toString(dateFormat));
    textdrawing::drawCentred(painter, rect.adjusted(0, half, 0, 0), moment.time().toString(timeFormat));
}

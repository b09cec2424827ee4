#include "faces/qtvisualtime.h"

#include "app/qtapplication.h"
#include "clock/clockreading.h"
#include "faces/textdrawing.h"

QtVisualTime::QtVisualTime(QObject* parent)
    : QtVisual(parent)
{
    setObjectName(QStringLiteral("QtVisualTime"));
}

void QtVisualTime::draw(QPainter* painter, const QRectF& rect)
{
    const QtApplication* app = QtApplication::instance();
    drawTime(painter, rect, clockreading::now().time(), app->timeFormat(), app->colorText());
}

void QtVisualTime::drawTime(QPainter* painter, const QRectF& rect, const QTime& time, const QString& format,
                            const QColor& color)
{
    textdrawing::prepare(painter, color);
    textdrawing::drawCentred(painter, rect, time.toString(format));
}

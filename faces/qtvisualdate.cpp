#include "faces/qtvisualdate.h"

#include "app/qtapplication.h"
#include "clock/clockreading.h"
#include "faces/textdrawing.h"

QtVisualDate::QtVisualDate(QObject* parent)
    : QtVisual(parent)
{
    setObjectName(QStringLiteral("QtVisualDate"));
}

void QtVisualDate::draw(QPainter* painter, const QRectF& rect)
{
    const QtApplication* app = QtApplication::instance();
    drawDate(painter, rect, clockreading::now().date(), app->dateFormat(), app->colorText());
}

void QtVisualDate::drawDate(QPainter* painter, const QRectF& rect, const QDate& date, const QString& format,
                            const QColor& color)
{
    textdrawing::prepare(painter, color);
    textdrawing::drawCentred(painter, rect, date.toString(format));
}

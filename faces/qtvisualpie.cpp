#include "faces/qtvisualpie.h"

QtVisualPie::QtVisualPie(QObject* parent)
    : QtVisual(parent)
{
    setObjectName(QStringLiteral("QtVisualPie"));
}

void QtVisualPie::draw(QPainter*, const QRectF&)
{
    // Drawn in a later change.
}

#include "faces/qtvisualbar.h"

QtVisualBar::QtVisualBar(QObject* parent)
    : QtVisual(parent)
{
    setObjectName(QStringLiteral("QtVisualBar"));
}

void QtVisualBar::draw(QPainter*, const QRectF&)
{
    // Drawn in a later change.
}

#include "faces/qtvisualcircular.h"

QtVisualCircular::QtVisualCircular(QObject* parent)
    : QtVisual(parent)
{
    setObjectName(QStringLiteral("QtVisualCircular"));
}

void QtVisualCircular::draw(QPainter*, const QRectF&)
{
    // Drawn in a later change.
}

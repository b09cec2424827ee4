#include "faces/qtvisualabacus.h"

QtVisualAbacus::QtVisualAbacus(QObject* parent)
    : QtVisual(parent)
{
    setObjectName(QStringLiteral("QtVisualAbacus"));
}

void QtVisualAbacus::draw(QPainter*, const QRectF&)
{
    // Drawn in a later change.
}

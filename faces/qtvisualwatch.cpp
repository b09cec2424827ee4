#include "faces/qtvisualwatch.h"

QtVisualWatch::QtVisualWatch(QObject* parent)
    : QtVisual(parent)
{
    setObjectName(QStringLiteral("QtVisualWatch"));
}

void QtVisualWatch::draw(QPainter*, const QRectF&)
{
    // Drawn in a later change.
}

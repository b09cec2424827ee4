#include "clock/qtvisual.h"

QtVisual::QtVisual(QObject* parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("QtVisual"));
}

#include "clock/qtvisual.h"

QtVisual::QtVisual(QObject* parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("QtVisual"));
}

QVector<QtVisual::Part> QtVisual::parts(const QRectF& rect, const QDateTime& moment, const Settings& settings,
                                        const QPaintDevice*) const
{
    return {{rect, appearance(moment, settings)}};
}

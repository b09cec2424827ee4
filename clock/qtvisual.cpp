#include "clock/qtvisual.h"

#include <QPainter>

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

bool QtVisual::clippedAway(const QPainter* painter, const QRectF& area)
{
    // The clip's bounding box, in the painter's own coordinates as the area is.
    return painter->hasClipping() && !painter->clipBoundingRect().intersects(area);
}

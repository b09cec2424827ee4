#pragma once

#include "clock/qtvisual.h"

/// Clock face of the watch kind.
class QtVisualWatch : public QtVisual
{
    Q_OBJECT

public:
    explicit QtVisualWatch(QObject* parent);

    void draw(QPainter* painter, const QRectF& rect) override;
};

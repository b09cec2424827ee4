#pragma once

#include "clock/qtvisual.h"

/// Clock face of the pie kind.
class QtVisualPie : public QtVisual
{
    Q_OBJECT

public:
    explicit QtVisualPie(QObject* parent);

    void draw(QPainter* painter, const QRectF& rect) override;
};

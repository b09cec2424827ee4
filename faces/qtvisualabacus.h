#pragma once

#include "clock/qtvisual.h"

/// Clock face of the abacus kind.
class QtVisualAbacus : public QtVisual
{
    Q_OBJECT

public:
    explicit QtVisualAbacus(QObject* parent);

    void draw(QPainter* painter, const QRectF& rect) override;
};

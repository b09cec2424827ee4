#pragma once

#include <QColor>
#include <QRectF>
#include <QString>

class QPainter;

namespace textdrawing {

/// Sets the text pen and text antialiasing, as every text face does first.
void prepare(QPainter* painter, const QColor& color);

/// Draws the text centred both ways in rect, clipped at its edges.
void drawCentred(QPainter* painter, const QRectF& rect, const QString& text);

} // namespace textdrawing

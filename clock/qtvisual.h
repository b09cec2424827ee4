#pragma once

#include <QObject>
#include <QRectF>

class QPainter;

/// The face interface: anything that draws one layer of a clock frame.
class QtVisual : public QObject
{
    Q_OBJECT

public:
    explicit QtVisual(QObject* parent);

    /// Draws into the painter's off-screen image; rect is the whole image.
    virtual void draw(QPainter* painter, const QRectF& rect) = 0;
};

#pragma once

#include <QObject>
#include <QRectF>
#include <QString>

class QDateTime;
class QPainter;
struct Settings;

/// The face interface: anything that draws one layer of a clock frame from a moment and the settings.
class QtVisual : public QObject
{
    Q_OBJECT

public:
    explicit QtVisual(QObject* parent);

    /// Draws the layer for the moment inside rect, which need not start at the origin.
    virtual void draw(QPainter* painter, const QRectF& rect, const QDateTime& moment, const Settings& settings) = 0;

    /// Returns what the layer shows at the moment: two moments with equal texts draw the same picture.
    virtual QString appearance(const QDateTime& moment, const Settings& settings) const = 0;
};

#pragma once

#include "clock/qtvisual.h"
#include "clock/settings.h"

#include <QDateTime>

#include <QColor>
#include <QTime>

/// Analogue watch face: twelve marks on a circle, an hour hand and a minute hand.
class QtVisualWatch : public QtVisual
{
    Q_OBJECT

public:
    explicit QtVisualWatch(QObject* parent);

    void draw(QPainter* painter, const QRectF& rect, const QDateTime& moment, const Settings& settings) override;
    QString appearance(const QDateTime& moment, const Settings& settings) const override;
    /// Returns the hour hand and the minute hand as the parts: the marks never change.
    QVector<Part> parts(const QRectF& rect, const QDateTime& moment, const Settings& settings,
                        const QPaintDevice* device) const override;

    /// Draws the watch for the given time of day, the marks in one colour and the hands in the other.
    static void drawWatch(QPainter* painter, const QRectF& rect, const QTime& time, const QColor& marks,
                          const QColor& hands);
};

#pragma once

#include "clock/qtvisual.h"
#include "clock/settings.h"

#include <QDateTime>

#include <QTime>

/// Face of the time alone, centred in the frame.
class QtVisualTime : public QtVisual
{
    Q_OBJECT

public:
    explicit QtVisualTime(QObject* parent);

    void draw(QPainter* painter, const QRectF& rect, const QDateTime& moment, const Settings& settings) override;
    QString appearance(const QDateTime& moment, const Settings& settings) const override;
    /// Returns the one line as one part, the size of its glyphs.
    QVector<Part> parts(const QRectF& rect, const QDateTime& moment, const Settings& settings,
                        const QPaintDevice* device) const override;

    /// Draws the given time in the given pattern and colour, with the text shadow when asked.
    static void drawTime(QPainter* painter, const QRectF& rect, const QTime& time, const QString& format,
                         const QColor& color, bool shadow);
};

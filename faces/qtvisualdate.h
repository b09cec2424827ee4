#pragma once

#include "clock/qtvisual.h"
#include "clock/settings.h"

#include <QDateTime>

#include <QDate>

/// Face of the date alone, centred in the frame.
class QtVisualDate : public QtVisual
{
    Q_OBJECT

public:
    explicit QtVisualDate(QObject* parent);

    void draw(QPainter* painter, const QRectF& rect, const QDateTime& moment, const Settings& settings) override;
    QString appearance(const QDateTime& moment, const Settings& settings) const override;
    /// Returns the one line as one part, the size of its glyphs.
    QVector<Part> parts(const QRectF& rect, const QDateTime& moment, const Settings& settings,
                        const QPaintDevice* device) const override;

    /// Draws the given date in the given pattern and colour, with the text shadow when asked.
    static void drawDate(QPainter* painter, const QRectF& rect, const QDate& date, const QString& format,
                         const QColor& color, bool shadow);
};

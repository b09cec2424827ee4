#pragma once

#include "clock/qtvisual.h"
#include "clock/settings.h"

#include <QDateTime>

/// The default face: the date centred in the upper half, the time in the lower.
class QtVisualDateTime : public QtVisual
{
    Q_OBJECT

public:
    explicit QtVisualDateTime(QObject* parent);

    void draw(QPainter* painter, const QRectF& rect, const QDateTime& moment, const Settings& settings) override;
    QString appearance(const QDateTime& moment, const Settings& settings) const override;
    /// Returns the date's line and the time's line as two parts.
    QVector<Part> parts(const QRectF& rect, const QDateTime& moment, const Settings& settings,
                        const QPaintDevice* device) const override;

    /// Draws both lines of one moment in the given patterns and colour, with the text shadow when asked.
    static void drawDateTime(QPainter* painter, const QRectF& rect, const QDateTime& moment,
                             const QString& dateFormat, const QString& timeFormat, const QColor& color,
                             bool shadow);
};

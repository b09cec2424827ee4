#pragma once

#include "clock/qtvisual.h"
#include "clock/settings.h"

#include <QDateTime>

#include <QString>

/// Clock face of the abacus kind: six rods whose beads count the components.
class QtVisualAbacus : public QtVisual
{
    Q_OBJECT

public:
    explicit QtVisualAbacus(QObject* parent);

    /// Draws the six rows of one clock reading inside rect.
    void draw(QPainter* painter, const QRectF& rect, const QDateTime& moment, const Settings& settings) override;
    QString appearance(const QDateTime& moment, const Settings& settings) const override;
    /// Returns the six rows, one a component, as the parts.
    QVector<Part> parts(const QRectF& rect, const QDateTime& moment, const Settings& settings,
                        const QPaintDevice* device) const override;

    /// Draws one row: the rod, value beads sized so that maximum beads fill it, and the label.
    void drawAbacus(QPainter* painter, const QRectF& row, const QString& label, int value, int maximum,
                    const Settings& settings);

private:
    /// Returns the rod's length in the row: what the label in the font leaves of it.
    static qreal rodLengthOf(const QRectF& row, const QFont& font, const QString& label);
};

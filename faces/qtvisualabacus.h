#pragma once

#include "clock/qtvisual.h"
#include "clock/settings.h"
#include "faces/gaugeparts.h"

#include <QDateTime>
#include <QVector>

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
    /// Returns, for each row, bands along the rod and a part for each glyph of its label.
    QVector<Part> parts(const QRectF& rect, const QDateTime& moment, const Settings& settings,
                        const QPaintDevice* device) const override;

    /// Draws one row: the rod, value beads sized so that maximum beads fill it, and the label.
    void drawAbacus(QPainter* painter, const QRectF& row, const QString& label, int value, int maximum,
                    const Settings& settings);

private:
    /// Where a row's rod and beads go.
    struct Rod
    {
        qreal length = 0;
        qreal thickness = 0;
        qreal centreY = 0;
        qreal radius = 0;
    };

    /// Returns the rod of a row whose label in the font is label and whose beads count up to maximum.
    static Rod rodOf(const QRectF& row, const QFont& font, const QString& label, int maximum);

    /// Returns where the row may draw: the row, the beads that overflow it and the label's halo.
    static QRectF rowArea(const QRectF& row, const Rod& rod, const Settings& settings, const QPaintDevice* device);

    /// Returns the rod's length in the row: what the label in the font leaves of it.
    static qreal rodLengthOf(const QRectF& row, const QFont& font, const QString& label);

    /// Returns the parts of one row, as parts() lists them.
    static QVector<Part> rowParts(const QRectF& row, const QString& label, int value, int maximum,
                                  const Settings& settings, const QPaintDevice* device);

    /// A row's parts and what they were made from: five rows of six change at most once a minute.
    struct KeptRow
    {
        qreal place[4] = {};
        QString label;
        int value = -1;
        int maximum = 0;
        gaugeparts::TextLayout layout;
        QVector<Part> parts;
    };
    mutable QVector<KeptRow> m_keptRows;
};

#pragma once

#include <QObject>
#include <QRectF>
#include <QString>
#include <QVector>

class QDateTime;
class QPaintDevice;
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

    /// One part of the face's picture: every pixel it draws lies in area, and what it shows is appearance.
    struct Part
    {
        QRectF area;
        QString appearance;
    };

    /// Returns the parts of the face drawn into rect on the device at the moment: a frame with as many parts
    /// as the last one that differs from it in some parts only is drawn again in their areas, old and new,
    /// alone; a frame with another number of parts is drawn whole. By default the face is one part, the
    /// whole rectangle.
    virtual QVector<Part> parts(const QRectF& rect, const QDateTime& moment, const Settings& settings,
                                const QPaintDevice* device) const;

protected:
    /// Returns whether nothing drawn inside area can show through the painter's clip, so a face may skip it.
    static bool clippedAway(const QPainter* painter, const QRectF& area);
};

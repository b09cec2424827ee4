#include "clock/framecomposer.h"

#include "clock/drift.h"
#include "clock/facetable.h"
#include "clock/qtvisual.h"

#include <QPainter>

FrameComposer::FrameComposer()
    : m_background(nullptr)
{
}

FrameComposer::~FrameComposer() = default;

bool FrameComposer::isStale(const QDateTime& moment, const Settings& settings, const QSize& size) const
{
    if (!m_valid || size != m_size || settings != m_settings)
        return true;
    // The same settings: only the time and the picture file can change the frame.
    if (QtVisualBackground::pictureIdentity(settings) != m_picture)
        return true;
    // The face's place moves at most once a minute.
    if (settings.drift && drift::faceRect(moment, size) != m_faceRect)
        return true;
    return m_face->appearance(moment, settings) != m_appearance;
}

void FrameComposer::compose(QImage& image, const QDateTime& moment, const Settings& settings, qreal pixelRatio)
{
    QtVisual* visual = face(settings);
    // Taken before drawing: a file replaced while it is read shows at the next check.
    m_picture = QtVisualBackground::pictureIdentity(settings);
    const QRectF rect(0, 0, image.width(), image.height());
    const QRect place = settings.drift ? drift::faceRect(moment, image.size()) : image.rect();
    const qreal ratio = pixelRatio > 0 ? pixelRatio : 1.0;
    {
        QPainter painter(&image);
        m_background.draw(&painter, rect, moment, settings);
        painter.setBrush(Qt::NoBrush);
        painter.setFont(settings.fontText);
        // Faces lay out from a rectangle at the origin; moving the origin moves the whole face.
        // Without drift and scaling the painter keeps its plain transformation.
        if (!place.topLeft().isNull())
            painter.translate(place.topLeft());
        if (ratio != 1.0)
            painter.scale(ratio, ratio);
        visual->draw(&painter, QRectF(0, 0, place.width() / ratio, place.height() / ratio), moment, settings);
    }
    m_faceRect = place;
    m_valid = true;
    m_settings = settings;
    m_size = image.size();
    m_appearance = visual->appearance(moment, settings);
}

int FrameComposer::msecsToNextCheck(const QDateTime& moment, const Settings& settings)
{
    // One millisecond into the next second, so that the reading then is already the new one.
    const int toNextSecond = 1000 - moment.time().msec() + 1;
    const QtVisual* visual = face(settings);
    if (toNextSecond > kFrameIntervalMs
        && visual->appearance(moment.addMSecs(kFrameIntervalMs), settings) != visual->appearance(moment, settings))
        return kFrameIntervalMs;
    return toNextSecond;
}

void FrameComposer::invalidate()
{
    m_valid = false;
}

QtVisual* FrameComposer::face(const Settings& settings)
{
    if (!m_face || settings.mode != m_faceMode) {
        m_face.reset(facetable::make(settings.mode, nullptr));
        m_faceMode = settings.mode;
    }
    return m_face.get();
}

#include "ui/qtpushbuttoncolor.h"

#include "ui/activationkeys.h"

#include <QColorDialog>
#include <QKeyEvent>
#include <QPainter>

namespace {

// Swatch proportions, relative to the button's size.
constexpr qreal kWidthFactor = 0.9;
constexpr qreal kHeightFactor = 0.45;
constexpr qreal kCentringFactor = 0.5;
constexpr qreal kRadiusFactor = 0.25;

} // namespace

QtPushButtonColor::QtPushButtonColor(const QColor& color, QWidget* parent)
    : QPushButton(parent)
{
    setObjectName(QStringLiteral("QtPushButtonColor"));
    m_colorDialog.reset(new QColorDialog(color, this));
}

// Out of line so that the dialog goes before the QPushButton part does.
QtPushButtonColor::~QtPushButtonColor() = default;

QColor QtPushButtonColor::color() const
{
    return m_colorDialog->currentColor();
}

QtPushButtonColor::Swatch QtPushButtonColor::swatch(const QSize& size)
{
    const qreal w = kWidthFactor * size.width();
    const qreal h = kHeightFactor * size.height();
    // Centred on the integer centre of the button.
    const qreal x = size.width() / 2 - kCentringFactor * w;
    const qreal y = size.height() / 2 - kCentringFactor * h;
    return {QRectF(x, y, w, h), kRadiusFactor * h};
}

void QtPushButtonColor::mousePressEvent(QMouseEvent* event)
{
    QPushButton::mousePressEvent(event);
    // Any mouse button opens the dialog.
    chooseColor();
}

void QtPushButtonColor::keyPressEvent(QKeyEvent* event)
{
    QPushButton::keyPressEvent(event);
    // The keys that press any push button open the dialog, as a mouse press does.
    if (activationkeys::activates(*event)) {
        event->accept();
        chooseColor();
    }
}

void QtPushButtonColor::chooseColor()
{
    // A cancelled choice is taken back, so that the swatch never shows a
    // colour that was not reported.
    const QColor before = m_colorDialog->currentColor();
    if (m_colorDialog->exec() == QDialog::Rejected) {
        m_colorDialog->setCurrentColor(before);
        return;
    }
    update();
    emit colorChanged(m_colorDialog->currentColor());
}

void QtPushButtonColor::paintEvent(QPaintEvent* event)
{
    QPushButton::paintEvent(event);
    const Swatch s = swatch(size());
    QPainter painter(this);
    painter.setBrush(QBrush(m_colorDialog->currentColor(), Qt::SolidPattern));
    painter.setPen(palette().color(QPalette::WindowText));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.drawRoundedRect(s.rect, s.radius, s.radius, Qt::AbsoluteSize);
}

#pragma once

#include <QColor>
#include <QPushButton>
#include <QRectF>

#include <memory>

class QColorDialog;

/// A push button that shows a colour as a swatch and picks a new one in a colour dialog.
class QtPushButtonColor : public QPushButton
{
    Q_OBJECT

public:
    /// Where the swatch of a button of a given size lies and how round its corners are.
    struct Swatch
    {
        QRectF rect;
        qreal radius;
    };

    QtPushButtonColor(const QColor& color, QWidget* parent);
    ~QtPushButtonColor() override;

    /// Returns the colour the button shows, the colour dialog's current colour.
    QColor color() const;

    /// Returns the swatch geometry for a button of the given size in pixels.
    static Swatch swatch(const QSize& size);

signals:
    /// Reports the colour just accepted in the colour dialog.
    void colorChanged(const QColor& _cPushButtonColor);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // Runs the colour dialog and reports an accepted colour.
    void chooseColor();

    // Kept for the button's life so that each opening starts from the last choice.
    std::unique_ptr<QColorDialog> m_colorDialog;
};

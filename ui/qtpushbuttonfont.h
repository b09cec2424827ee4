#pragma once

#include <QFont>
#include <QPushButton>

#include <memory>

class QFontDialog;

/// A push button with a font icon that picks a new font in a font dialog.
class QtPushButtonFont : public QPushButton
{
    Q_OBJECT

public:
    QtPushButtonFont(const QFont& font, QWidget* parent);
    ~QtPushButtonFont() override;

signals:
    /// Reports the font just accepted in the font dialog.
    void fontChanged(const QFont& _cPushButtonFont);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    // Kept for the button's life so that each opening starts from the last choice.
    std::unique_ptr<QFontDialog> m_fontDialog;
};

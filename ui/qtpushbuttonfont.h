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

    /// Returns the font as the system draws it: the family the given font
    /// resolves to (an installed one) and the name of the face drawn, at the font's size.
    static QFont drawnFont(const QFont& font);

signals:
    /// Reports the font just accepted in the font dialog.
    void fontChanged(const QFont& _cPushButtonFont);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Runs the font dialog from the current font and reports an accepted one.
    void chooseFont();

    // Kept for the button's life.
    std::unique_ptr<QFontDialog> m_fontDialog;
    // The font as given or last accepted, in its own form: a dialog accepted
    // without a change reports it as it stands, so that a family that is not
    // installed is kept rather than replaced by the one drawn in its place.
    QFont m_font;
};

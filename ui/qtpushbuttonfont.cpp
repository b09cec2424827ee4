#include "ui/qtpushbuttonfont.h"

#include "ui/activationkeys.h"

#include <QFontDialog>
#include <QFontInfo>
#include <QIcon>
#include <QKeyEvent>

QtPushButtonFont::QtPushButtonFont(const QFont& font, QWidget* parent)
    : QPushButton(parent)
    , m_font(font)
{
    setObjectName(QStringLiteral("QtPushButtonFont"));
    setIcon(QIcon(QStringLiteral(":/icon/font.png")));
    m_fontDialog.reset(new QFontDialog(drawnFont(font), this));
}

// Out of line so that the dialog goes before the QPushButton part does.
QtPushButtonFont::~QtPushButtonFont() = default;

QFont QtPushButtonFont::drawnFont(const QFont& font)
{
    // The dialog lists installed families only; given one that is missing it
    // would select another entry of its own (the first, usually plain sans)
    // instead of the family the clock actually draws with. The style goes by
    // the face's own name too: a regular face may be called "Book", which
    // the dialog would not find under the "Normal" it makes up otherwise.
    const QFontInfo info(font);
    QFont drawn(font);
    drawn.setFamily(info.family());
    drawn.setStyleName(info.styleName());
    return drawn;
}

void QtPushButtonFont::mousePressEvent(QMouseEvent* event)
{
    QPushButton::mousePressEvent(event);
    // Any mouse button opens the dialog.
    chooseFont();
}

void QtPushButtonFont::keyPressEvent(QKeyEvent* event)
{
    QPushButton::keyPressEvent(event);
    // The keys that press any push button open the dialog, as a mouse press does.
    if (activationkeys::activates(*event)) {
        event->accept();
        chooseFont();
    }
}

void QtPushButtonFont::chooseFont()
{
    m_fontDialog->setCurrentFont(drawnFont(m_font));
    // What the dialog makes of the font it opens with: its answer when
    // accepted untouched, which is then no change at all.
    const QFont opening = m_fontDialog->currentFont();
    if (m_fontDialog->exec() == QDialog::Rejected)
        return;
    const QFont chosen = m_fontDialog->currentFont();
    if (chosen != opening)
        m_font = chosen;
    update();
    emit fontChanged(m_font);
}

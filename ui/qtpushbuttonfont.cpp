#include "ui/qtpushbuttonfont.h"

#include <QFontDialog>
#include <QIcon>

QtPushButtonFont::QtPushButtonFont(const QFont& font, QWidget* parent)
    : QPushButton(parent)
{
    setObjectName(QStringLiteral("QtPushButtonFont"));
    setIcon(QIcon(QStringLiteral(":/icon/font.png")));
    m_fontDialog.reset(new QFontDialog(font, this));
}

// Out of line so that the dialog goes before the QPushButton part does.
QtPushButtonFont::~QtPushButtonFont() = default;

void QtPushButtonFont::mousePressEvent(QMouseEvent* event)
{
    QPushButton::mousePressEvent(event);
    // Any mouse button opens the dialog.
    if (m_fontDialog->exec() == QDialog::Rejected)
        return;
    update();
    emit fontChanged(m_fontDialog->currentFont());
}

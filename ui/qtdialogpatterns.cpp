#include "ui/qtdialogpatterns.h"

#include "ui/formathelp.h"
#include "ui/qthint.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QScreen>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {
// The lowest the window goes to fit the room beside the fields, in lines.
constexpr int kMinimumLines = 8;
// The window's frame around the text, a rough allowance for the title bar.
constexpr int kFrame = 40;
} // namespace

QtDialogPatterns::QtDialogPatterns(QWidget* parent)
    : QtDialog(parent)
{
    setObjectName(QStringLiteral("QtDialogPatterns"));
    setWindowTitle(QStringLiteral("Date and time patterns"));
    setModal(false);

    m_text = new QTextBrowser(this);
    m_text->setAccessibleName(QStringLiteral("Date and time patterns"));
    m_text->setOpenLinks(false);
    const QScreen* screen = parent ? parent->screen() : nullptr;
    const int width = QtHint::maximumWidth(screen);
    const QFont font = m_text->font();
    m_text->setHtml(QStringLiteral("<p><b>Date format</b></p>%1<p><b>Time format</b></p>%2")
                        .arg(QtHint::shownText(formathelp::dateToolTip(), font, width),
                             QtHint::shownText(formathelp::timeToolTip(), font, width)));
    m_text->document()->setTextWidth(width);
    m_text->setMinimumWidth(width + kFrame);
    const int height = int(m_text->document()->size().height()) + kFrame;
    m_text->setMinimumHeight(qMin(height, m_text->fontMetrics().lineSpacing() * kMinimumLines));
    resize(width + 2 * kFrame, height + 2 * kFrame);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons->button(QDialogButtonBox::Close), &QPushButton::clicked, this, &QWidget::close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addWidget(buttons);
}

QString QtDialogPatterns::plainText() const
{
    return m_text->toPlainText();
}

void QtDialogPatterns::showBeside(const QRect& fields)
{
    const QScreen* screen = parentWidget() ? parentWidget()->screen() : this->screen();
    QRect area = screen ? screen->availableGeometry() : QRect(fields.topLeft(), size());
    // As high as its text, but no higher than the larger room above or below
    // the fields, so that it fits there.
    const int room = qMax(fields.top() - area.top(), area.bottom() - fields.bottom()) - kFrame;
    QSize wanted = sizeHint().expandedTo(size());
    if (room >= minimumSizeHint().height())
        wanted.setHeight(qMin(wanted.height(), room));
    resize(wanted);
    const QRect frame = frameGeometry();
    const QSize outer = wanted + (frame.size() - size());
    move(QtHint::placement(fields, outer, area).topLeft());
    show();
    raise();
    activateWindow();
}

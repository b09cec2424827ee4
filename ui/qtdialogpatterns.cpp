/*
 * Lays out both tables of formathelp in a text browser, through the same QtHint::shownText() that
 * makes the tool tips, and sizes the window from the finished text. The constructor does this
 * once. showBeside() can be called repeatedly and works out size and position anew from the
 * rectangles it is given; closing only hides the window in between.
 */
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
// What the browser's frame and scroll bar, the layout's margins and the
// button row take around the text, roughly, each way.
constexpr int kFrame = 40;
// Space between the window and the dialog.
constexpr int kGap = 8;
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
    // Without a parent the null screen makes maximumWidth() return its fixed width.
    const QScreen* screen = parent ? parent->screen() : nullptr;
    const int width = QtHint::maximumWidth(screen);
    const QFont font = m_text->font();
    // Both tables go into one arg() call, so a percent sign in the first is not taken for a
    // placeholder.
    m_text->setHtml(QStringLiteral("<p><b>Date format</b></p>%1<p><b>Time format</b></p>%2")
                        .arg(QtHint::shownText(formathelp::dateToolTip(), font, width),
                             QtHint::shownText(formathelp::timeToolTip(), font, width)));
    // The document's height depends on its width, so the width must be set before the height is
    // read.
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

void QtDialogPatterns::showBeside(const QRect& dialog, const QRect& fields)
{
    const QScreen* screen = parentWidget() ? parentWidget()->screen() : this->screen();
    const QRect area = screen ? screen->availableGeometry() : QRect(fields.topLeft(), size());
    // What the title bar and borders add; placing works with outer rectangles, resizing with the
    // inner size.
    const QSize frame = frameGeometry().size() - size();
    QSize wanted = sizeHint().expandedTo(size());
    wanted.setHeight(qMin(wanted.height(), area.height() - frame.height()));
    // The lowest top that keeps the whole window on the screen. With an area from 0 to 1079, a
    // wanted height of 500 and a frame of 30 it is 550, so a dialog at 700 gets its help at 550.
    const int lowestTop = area.bottom() + 1 - wanted.height() - frame.height();
    const int top = qBound(area.top(), dialog.top(), qMax(area.top(), lowestTop));
    // QRect::right() is the last column inside, hence the extra 1: a dialog ending at 899 puts the
    // help at 908.
    const QRect right(QPoint(dialog.right() + 1 + kGap, top), wanted + frame);
    const QRect left(QPoint(dialog.left() - kGap - wanted.width() - frame.width(), top), wanted + frame);
    QRect placed;
    if (area.contains(right)) {
        placed = right;
    } else if (area.contains(left)) {
        placed = left;
    } else {
        // As high as the larger room above or below the fields allows, so
        // that it fits there.
        const int room = qMax(fields.top() - area.top(), area.bottom() - fields.bottom()) - frame.height() - kGap;
        // Below the minimum height the layout would refuse the size, so the height is left alone
        // and placement() looks for another spot.
        if (room >= minimumSizeHint().height())
            wanted.setHeight(qMin(wanted.height(), room));
        placed = QtHint::placement(fields, wanted + frame, area);
    }
    resize(wanted);
    move(placed.topLeft());
    show();
    raise();
    activateWindow();
}

#include "ui/qthint.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QScreen>
#include <QStringList>
#include <QTextLayout>
#include <QToolTip>
#include <QWidget>

namespace {

constexpr int kReadableWidth = 600;
// What the tip's frame, margins and table cells add around the text.
constexpr int kTipChrome = 32;
// Space between the widget and its tip.
constexpr int kGap = 4;

// Breaks a paragraph into lines no wider than the width, at word boundaries
// where there are any.
QStringList wrapped(const QString& text, const QFont& font, int width)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

// Two columns at a fixed width: the first as wide as its widest cell, the
// second wrapping in what is left. (Without a width the table would be laid
// out as wide as the tip's own guess at a good width, however narrow its cells.)
QString table(const QStringList& rows, int width)
{
    QString html = QStringLiteral("<table cellspacing=\"0\" cellpadding=\"2\" width=\"%1\">").arg(width - kTipChrome);
    for (int i = 0; i < rows.size(); ++i) {
        const QString first = rows.at(i).section(QLatin1Char('\t'), 0, 0).toHtmlEscaped();
        const QString second = rows.at(i).section(QLatin1Char('\t'), 1).toHtmlEscaped();
        const QString cell = i == 0 ? QStringLiteral("<td><b>%1</b></td>") : QStringLiteral("<td>%1</td>");
        html += QStringLiteral("<tr>") + cell.arg(QStringLiteral("<nobr>%1&nbsp;&nbsp;</nobr>").arg(first))
            + cell.arg(second) + QStringLiteral("</tr>");
    }
    return html + QStringLiteral("</table>");
}

// The toolkit's tool tip window while one shows.
QWidget* visibleTip()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->inherits("QTipLabel") && widget->isVisible())
            return widget;
    }
    return nullptr;
}

} // namespace

QtHint::QtHint(QWidget* widget, const QString& fallback)
    : QObject(widget)
    , m_fallback(fallback)
{
    setObjectName(QStringLiteral("QtHint"));
    widget->installEventFilter(this);
}

void QtHint::attach(QWidget* widget, const QString& hint, const QString& fallback)
{
    widget->setToolTip(hint);
    if (widget->accessibleDescription().isEmpty())
        widget->setAccessibleDescription(hint);
    delete widget->findChild<QtHint*>(QString(), Qt::FindDirectChildrenOnly);
    new QtHint(widget, fallback);
}

int QtHint::maximumWidth(const QScreen* screen)
{
    if (!screen)
        return kReadableWidth;
    return qMin(kReadableWidth, screen->availableGeometry().width() / 2);
}

QString QtHint::shownText(const QString& hint, const QFont& font, int width)
{
    const QStringList lines = hint.split(QLatin1Char('\n'));
    if (hint.contains(QLatin1Char('\t')))
        return table(lines, width);
    const int textWidth = qMax(1, width - kTipChrome);
    QStringList shown;
    for (const QString& line : lines)
        shown << wrapped(line, font, textWidth);
    // Plain text, line by line: the tip shows it as it stands.
    return shown.join(QLatin1Char('\n'));
}

QRect QtHint::placement(const QRect& widget, const QSize& tip, const QRect& screen)
{
    const int left = qBound(screen.left(), widget.left(), qMax(screen.left(), screen.right() + 1 - tip.width()));
    const QRect below(QPoint(left, widget.bottom() + 1 + kGap), tip);
    if (below.bottom() <= screen.bottom())
        return below;
    const QRect above(QPoint(left, widget.top() - kGap - tip.height()), tip);
    if (above.top() >= screen.top())
        return above;
    const int top = qBound(screen.top(), widget.top(), qMax(screen.top(), screen.bottom() + 1 - tip.height()));
    const bool fitsHeight = tip.height() <= screen.height();
    const QRect right(QPoint(widget.right() + 1 + kGap, top), tip);
    if (fitsHeight && right.right() <= screen.right())
        return right;
    const QRect leftSide(QPoint(widget.left() - kGap - tip.width(), top), tip);
    if (fitsHeight && leftSide.left() >= screen.left())
        return leftSide;
    return QRect(QPoint(left, top), tip);
}

bool QtHint::eventFilter(QObject* watched, QEvent* event)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    if (event->type() != QEvent::ToolTip || !widget || widget->toolTip().isEmpty())
        return QObject::eventFilter(watched, event);
    const QPoint pointer = static_cast<QHelpEvent*>(event)->globalPos();
    if (!showBeside(widget, pointer, widget->toolTip()) && !m_fallback.isEmpty())
        showBeside(widget, pointer, m_fallback);
    return true;
}

bool QtHint::showBeside(QWidget* widget, const QPoint& pointer, const QString& text)
{
    const QScreen* screen = widget->screen();
    QToolTip::showText(pointer, shownText(text, QToolTip::font(), maximumWidth(screen)), widget, widget->rect());
    QWidget* tip = visibleTip();
    if (!tip || !screen)
        return true;
    // The toolkit puts the tip under the pointer, which is over the widget;
    // it goes beside the widget instead.
    const QRect field(widget->mapToGlobal(QPoint(0, 0)), widget->size());
    const QRect placed = placement(field, tip->frameGeometry().size(), screen->availableGeometry());
    tip->move(placed.topLeft());
    return !placed.intersects(field);
}

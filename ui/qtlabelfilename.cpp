#include "ui/qtlabelfilename.h"

#include <QPainter>
#include <QStyle>

namespace {
// The least the label keeps: an ellipsis between a few characters.
constexpr int kMinimumCharacters = 8;
// The least of the folders worth showing before the file's own name.
constexpr int kMinimumFolder = 4;
} // namespace

QtLabelFileName::QtLabelFileName(const QString& text, QWidget* parent)
    : QLabel(text, parent)
{
    setObjectName(QStringLiteral("QtLabelFileName"));
    // A file name is shown as it is, never read as markup.
    setTextFormat(Qt::PlainText);
}

QString QtLabelFileName::shownText() const
{
    const QFontMetrics metrics = fontMetrics();
    const QString name = text();
    const int width = contentsRect().width();
    if (metrics.horizontalAdvance(name) <= width)
        return name;
    const int separator = qMax(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    if (separator > 0) {
        const QString ownName = name.mid(separator);
        const int room = width - metrics.horizontalAdvance(ownName);
        if (room >= metrics.horizontalAdvance(QString(kMinimumFolder, QLatin1Char('x'))))
            return metrics.elidedText(name.left(separator), Qt::ElideMiddle, room) + ownName;
    }
    return metrics.elidedText(name, Qt::ElideMiddle, width);
}

QSize QtLabelFileName::minimumSizeHint() const
{
    const QSize hint = QLabel::minimumSizeHint();
    return QSize(qMin(hint.width(), fontMetrics().averageCharWidth() * kMinimumCharacters), hint.height());
}

void QtLabelFileName::paintEvent(QPaintEvent* event)
{
    // The frame as any label has it; the text shortened to fit instead of cut off.
    QFrame::paintEvent(event);
    QPainter painter(this);
    style()->drawItemText(&painter, contentsRect(), int(QStyle::visualAlignment(layoutDirection(), alignment())),
                          palette(), isEnabled(), shownText(), foregroundRole());
}

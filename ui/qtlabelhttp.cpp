#include "ui/qtlabelhttp.h"

QtLabelHttp::QtLabelHttp(const QString& url, const QString& text, QWidget* parent)
    : QLabel(parent)
{
    setObjectName(QStringLiteral("QtLabelHttp"));
    setCursor(Qt::PointingHandCursor);
    setOpenExternalLinks(true);
    // One arg() call, so that a %-sequence inside the address stays as it is.
    setText(QStringLiteral("<a href=\"%1\">%2</a>").arg(url, text));
    setTextFormat(Qt::RichText);
    setTextInteractionFlags(Qt::TextBrowserInteraction);
}

/*
 * CustomizeWindowHint removes the default title-bar buttons, while WindowTitleHint keeps the bar.
 */
#include "ui/qtdialog.h"

QtDialog::QtDialog(QWidget* parent)
    : QDialog(parent, Qt::WindowTitleHint | Qt::CustomizeWindowHint)
{
    setObjectName(QStringLiteral("QtDialog"));
}

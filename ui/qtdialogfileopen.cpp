/*
 * Narrows Qt's file dialog to one existing file and reads the choice back from its selection.
 */
#include "ui/qtdialogfileopen.h"

QtDialogFileOpen::QtDialogFileOpen(QWidget* parent)
    : QFileDialog(parent, QString(), QString(), QString())
{
    setObjectName(QStringLiteral("QtDialogFileOpen"));
    setAcceptMode(QFileDialog::AcceptOpen);
    setFileMode(QFileDialog::ExistingFile);
}

QString QtDialogFileOpen::filename() const
{
    // value(0) gives an empty string for an empty list.
    return selectedFiles().value(0);
}

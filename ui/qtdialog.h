#pragma once

#include <QDialog>

/// Base of the program's dialogs: a title bar without title-bar buttons.
class QtDialog : public QDialog
{
    Q_OBJECT

public:
    explicit QtDialog(QWidget* parent);
};

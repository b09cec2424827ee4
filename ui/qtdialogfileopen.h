#pragma once

#include <QFileDialog>

/// A file chooser for opening exactly one existing file.
class QtDialogFileOpen : public QFileDialog
{
    Q_OBJECT

public:
    explicit QtDialogFileOpen(QWidget* parent);

    /// Returns the chosen file's full name, or an empty string when none is chosen.
    QString filename() const;
};

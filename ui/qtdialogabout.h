#pragma once

#include "ui/qtdialog.h"

#include <QLocale>

/// The About dialog: author credit, a short report on the machine, the build
/// date, and buttons for the toolkit's own About box and for closing.
class QtDialogAbout : public QtDialog
{
    Q_OBJECT

public:
    /// Builds the whole dialog; every text is computed here, once.
    explicit QtDialogAbout(QWidget* parent);
    ~QtDialogAbout() override;

private:
    // The default locale when the dialog was built; formats the processor
    // count and the build date.
    QLocale locale;
};

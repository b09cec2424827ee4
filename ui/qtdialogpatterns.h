#pragma once

#include "ui/qtdialog.h"

class QTextBrowser;

/// A window listing every expression of the date and time patterns, which
/// stays open beside the settings dialog while the user types a pattern.
class QtDialogPatterns : public QtDialog
{
    Q_OBJECT

public:
    explicit QtDialogPatterns(QWidget* parent);

    /// Returns the help as plain text: both tables, every row.
    QString plainText() const;

    /// Shows the window beside the settings dialog whose frame is given, to
    /// its right or left; where neither has room, beside the pattern fields
    /// (global rectangle), below or above them, as high as the room there allows.
    void showBeside(const QRect& dialog, const QRect& fields);

private:
    QTextBrowser* m_text;
};

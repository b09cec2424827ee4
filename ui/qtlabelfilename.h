#pragma once

#include <QLabel>

/// A plain-text label for a file's full name that, when narrower than the
/// name, shortens the folders in the middle and keeps the file's own name
/// whole; only when that alone does not fit is it shortened in its middle.
class QtLabelFileName : public QLabel
{
    Q_OBJECT

public:
    QtLabelFileName(const QString& text, QWidget* parent);

    /// Returns the text as the label shows it at its present width.
    QString shownText() const;

    /// Lets the layout make the label as narrow as a few characters.
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

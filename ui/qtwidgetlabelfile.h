#pragma once

#include <QWidget>

class QLabel;

/// Shows a picture file's name with buttons to choose another picture or remove it.
class QtWidgetLabelFile : public QWidget
{
    Q_OBJECT

public:
    QtWidgetLabelFile(const QString& filename, QWidget* parent);

signals:
    /// Reports the full name of the file just chosen, or an empty name when the picture was removed.
    void fileChanged(const QString& _sFilename);

private:
    void openFile();
    void removeFile();

    QLabel* m_labelName;
};

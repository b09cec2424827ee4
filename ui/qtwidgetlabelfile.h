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
    void fileChanged(const QString& _sFilename);

private:
    void openFile();
    void removeFile();

    QLabel* m_labelName;
};

#pragma once

#include <QWidget>

class QtLabelFileName;

/// Shows a picture file's name with buttons to choose another picture or remove it.
class QtWidgetLabelFile : public QWidget
{
    Q_OBJECT

public:
    QtWidgetLabelFile(const QString& filename, QWidget* parent);

    /// Returns the name filter of the picture chooser: every format the toolkit's image reader reads.
    static QString nameFilter();

    /// Returns the folder the picture chooser opens at for the current
    /// picture: its folder when it exists, else the user's pictures folder
    /// when it exists, else the home folder.
    static QString startFolder(const QString& filename);

signals:
    /// Reports the full name of the file just chosen, or an empty name when the picture was removed.
    void fileChanged(const QString& _sFilename);

private:
    void openFile();
    void removeFile();
    void showName(const QString& filename);

    QtLabelFileName* m_labelName;
};

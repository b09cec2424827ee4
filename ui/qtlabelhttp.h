#pragma once

#include <QLabel>

/// A label showing one web link that the desktop opens when clicked.
class QtLabelHttp : public QLabel
{
    Q_OBJECT

public:
    QtLabelHttp(const QString& url, const QString& text, QWidget* parent);
};

#include "app/qtapplication.h"

#include <QDialog>

int main(int argc, char** argv)
{
    QtApplication app(argc, argv);
    QDialog placeholder;
    placeholder.show();
    return app.exec();
}

#include "ui/qtwidgetlabelfile.h"

#include "ui/qtdialogfileopen.h"
#include "ui/qthint.h"
#include "ui/qtlabelfilename.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QStyle>

QtWidgetLabelFile::QtWidgetLabelFile(const QString& filename, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("QtWidgetLabelFile"));

    m_labelName = new QtLabelFileName(filename, this);
    m_labelName->setAccessibleName(QStringLiteral("Picture file"));
    // The label never grows past half the screen, so that the dialog, which
    // takes its layout's size, stays on the screen; a longer name is shown
    // shortened in the middle, and the tool tip holds the whole name.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        m_labelName->setMaximumWidth(screen->availableGeometry().width() / 2);
    showName(filename);

    auto* openButton = new QPushButton(QApplication::style()->standardIcon(QStyle::SP_DialogOpenButton), QString(), this);
    // Not laid out yet, so this is the toolkit's initial height of a child widget:
    // both buttons stay square at that size whatever height the layout gives them.
    const int buttonWidth = openButton->height();
    openButton->setFixedWidth(buttonWidth);
    QtHint::attach(openButton, QStringLiteral("Open image..."));
    openButton->setAccessibleName(QStringLiteral("Open image..."));
    connect(openButton, &QPushButton::clicked, this, [this] { openFile(); });

    auto* removeButton = new QPushButton(QApplication::style()->standardIcon(QStyle::SP_TrashIcon), QString(), this);
    removeButton->setFixedWidth(buttonWidth);
    QtHint::attach(removeButton, QStringLiteral("Remove image"));
    removeButton->setAccessibleName(QStringLiteral("Remove image"));
    connect(removeButton, &QPushButton::clicked, this, [this] { removeFile(); });

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_labelName);
    layout->addWidget(openButton);
    layout->addWidget(removeButton);
}

QString QtWidgetLabelFile::nameFilter()
{
    QStringList patterns;
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format).toLower();
    patterns.sort();
    patterns.removeDuplicates();
    return QStringLiteral("Image files (%1)").arg(patterns.join(QLatin1Char(' ')));
}

QString QtWidgetLabelFile::startFolder(const QString& filename)
{
    if (!filename.isEmpty()) {
        const QFileInfo folder(QFileInfo(filename).absolutePath());
        if (folder.isDir())
            return folder.absoluteFilePath();
    }
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (!pictures.isEmpty() && QFileInfo(pictures).isDir())
        return pictures;
    return QDir::homePath();
}

void QtWidgetLabelFile::openFile()
{
    QtDialogFileOpen dialog(this);
    dialog.setWindowTitle(QStringLiteral("Open image..."));
    dialog.setNameFilter(nameFilter());
    dialog.setDirectory(startFolder(m_labelName->text()));
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString filename = dialog.filename();
    showName(filename);
    emit fileChanged(filename);
}

void QtWidgetLabelFile::removeFile()
{
    showName(QString());
    emit fileChanged(QString());
}

void QtWidgetLabelFile::showName(const QString& filename)
{
    // The label keeps the whole name and shortens it in the middle only as
    // far as its width needs.
    m_labelName->setText(filename);
    m_labelName->setToolTip(filename);
    m_labelName->setAccessibleDescription(filename);
}

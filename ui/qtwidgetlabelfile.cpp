#include "ui/qtwidgetlabelfile.h"

#include "ui/qtdialogfileopen.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

QtWidgetLabelFile::QtWidgetLabelFile(const QString& filename, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("QtWidgetLabelFile"));

    m_labelName = new QLabel(filename, this);
    // A file name is shown as it is, never read as markup.
    m_labelName->setTextFormat(Qt::PlainText);
    // The stored name is shown as it stands, however long; the label never
    // grows past half the screen, so that the dialog, which takes its
    // layout's size, stays on the screen. The tool tip holds the whole name.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        m_labelName->setMaximumWidth(screen->availableGeometry().width() / 2);
    m_labelName->setToolTip(filename);

    auto* openButton = new QPushButton(QApplication::style()->standardIcon(QStyle::SP_DialogOpenButton), QString(), this);
    // Not laid out yet, so this is the toolkit's initial height of a child widget:
    // both buttons stay square at that size whatever height the layout gives them.
    const int buttonWidth = openButton->height();
    openButton->setFixedWidth(buttonWidth);
    openButton->setToolTip(QStringLiteral("Open image..."));
    connect(openButton, &QPushButton::clicked, this, [this] { openFile(); });

    auto* removeButton = new QPushButton(QApplication::style()->standardIcon(QStyle::SP_TrashIcon), QString(), this);
    removeButton->setFixedWidth(buttonWidth);
    removeButton->setToolTip(QStringLiteral("Remove image"));
    connect(removeButton, &QPushButton::clicked, this, [this] { removeFile(); });

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_labelName);
    layout->addWidget(openButton);
    layout->addWidget(removeButton);
}

void QtWidgetLabelFile::openFile()
{
    QtDialogFileOpen dialog(this);
    dialog.setWindowTitle(QStringLiteral("Open image..."));
    dialog.setNameFilter(QStringLiteral("Image files (*.bmp *.jpg *.jpeg *.png *.tif *.tiff *.webp)"));
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString filename = dialog.filename();
    // Only the label is shortened; the signal carries the whole name.
    m_labelName->setText(
        QFontMetrics(m_labelName->font()).elidedText(filename, Qt::ElideMiddle, m_labelName->width()));
    m_labelName->setToolTip(filename);
    emit fileChanged(filename);
}

void QtWidgetLabelFile::removeFile()
{
    m_labelName->clear();
    m_labelName->setToolTip(QString());
    emit fileChanged(QString());
}

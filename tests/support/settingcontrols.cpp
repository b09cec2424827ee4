#include "support/settingcontrols.h"

#include "clock/qtclock.h"
#include "ui/qtdialogfileopen.h"
#include "ui/qtdialogsetting.h"
#include "ui/qtpushbuttoncolor.h"
#include "ui/qtpushbuttonfont.h"
#include "ui/qtwidgetlabelfile.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFontDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace testsupport {

QFont chosenFont()
{
    return QFont(QStringLiteral("DejaVu Serif"), 17);
}

SettingControls::SettingControls(QtDialogSetting* dialog)
{
    // The conditional picks which member is assigned; a button with any other tool tip lands in
    // text.
    for (auto* button : dialog->findChildren<QtPushButtonColor*>()) {
        const QString tip = button->toolTip();
        (tip == QLatin1String("Background") ? background
         : tip == QLatin1String("Value1")   ? value1
         : tip == QLatin1String("Value2")   ? value2
                                            : text) = button;
    }
    font = dialog->findChild<QtPushButtonFont*>();
    file = dialog->findChild<QtWidgetLabelFile*>();
    // Needs the file label to have been found, as it is dereferenced without a check.
    for (auto* button : file->findChildren<QPushButton*>())
        (button->toolTip() == QLatin1String("Open image...") ? open : remove) = button;
    // The colour and font dialogs have combo boxes and fields of their own.
    for (auto* combo : dialog->findChildren<QComboBox*>(QString(), Qt::FindDirectChildrenOnly))
        (combo->itemText(0) == QLatin1String("every monitor") ? screens : mode) = combo;
    imageMode = file->parentWidget()->findChild<QComboBox*>(QString(), Qt::FindDirectChildrenOnly);
    for (auto* field : dialog->findChildren<QLineEdit*>()) {
        // The two fields differ only in the first row below the tool tip's heading, d for the date
        // and h for the time; line edits that match neither are passed over.
        if (field->toolTip().startsWith(QLatin1String("Expression\tOutput\nd\t")))
            date = field;
        else if (field->toolTip().startsWith(QLatin1String("Expression\tOutput\nh\t")))
            time = field;
    }
    for (auto* box : dialog->findChildren<QCheckBox*>()) {
        if (box->text() == QLatin1String("Manual close (ALT+F4)"))
            manualClose = box;
        else if (box->text() == kDriftText)
            drift = box;
        else if (box->text() == QLatin1String("Shadow behind text"))
            textShadow = box;
    }
    clock = dialog->findChild<QtClock*>();
}

// The file dialog writes a selected name into its name field only while the field has no focus, which a
// loaded machine may already have given it; the name is typed there too, as a user would.
void chooseFile(QtDialogFileOpen* dialog, const QString& file)
{
    dialog->selectFile(file);
    if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")); name && !file.isEmpty())
        name->setText(file);
}

void answerDialog(QWidget* widget, bool accept, const QString& file)
{
    if (auto* dialog = qobject_cast<QColorDialog*>(widget))
        dialog->setCurrentColor(kChosen);
    else if (auto* dialog = qobject_cast<QFontDialog*>(widget))
        dialog->setCurrentFont(chosenFont());
    else if (auto* dialog = qobject_cast<QtDialogFileOpen*>(widget))
        chooseFile(dialog, file);
    if (auto* dialog = qobject_cast<QDialog*>(widget))
        accept ? dialog->accept() : dialog->reject();
}

void clickAndAnswer(QWidget* control, bool accept, const QString& file)
{
    // Set up before the click, because a dialog that runs its own event loop would keep mouseClick
    // from returning until it is answered.
    ModalDriver driver([&](QWidget* dialog) { answerDialog(dialog, accept, file); });
    QTest::mouseClick(control, Qt::LeftButton);
    // On a timeout this marks the test as failed but returns only from this helper, so the calling
    // test carries on.
    QTRY_COMPARE(driver.count(), 1);
}

} // namespace testsupport

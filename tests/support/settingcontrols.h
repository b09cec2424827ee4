#pragma once

#include "support/modaldriver.h"

#include <QColor>
#include <QFont>
#include <QString>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QtClock;
class QtDialogFileOpen;
class QtDialogSetting;
class QtPushButtonColor;
class QtPushButtonFont;
class QtWidgetLabelFile;
class QWidget;

namespace testsupport {

/// The text of the settings dialog's screen-care check box.
inline const QString kDriftText = QStringLiteral("Move the clock slowly to protect the screen");

/// The colour that answerDialog() chooses in a colour dialog.
inline const QColor kChosen(200, 30, 60);

/// Returns the font that answerDialog() chooses in a font dialog.
QFont chosenFont();

/// The controls of one settings dialog, found the way a user sees them.
struct SettingControls
{
    explicit SettingControls(QtDialogSetting* dialog);

    QtPushButtonColor* background = nullptr;
    QtPushButtonColor* value1 = nullptr;
    QtPushButtonColor* value2 = nullptr;
    QtPushButtonColor* text = nullptr;
    QtPushButtonFont* font = nullptr;
    QtWidgetLabelFile* file = nullptr;
    QPushButton* open = nullptr;
    QPushButton* remove = nullptr;
    QComboBox* imageMode = nullptr;
    QComboBox* mode = nullptr;
    QLineEdit* date = nullptr;
    QLineEdit* time = nullptr;
    QCheckBox* manualClose = nullptr;
    QCheckBox* textShadow = nullptr;
    QCheckBox* drift = nullptr;
    QComboBox* screens = nullptr;
    QtClock* clock = nullptr;
};

/// Chooses the file in the file dialog as a user would: selected, and its name in the dialog's name field.
void chooseFile(QtDialogFileOpen* dialog, const QString& file);

/// Answers the colour, font or file dialog that a control opens: chooses
/// kChosen, chosenFont() or the file, then accepts or rejects.
void answerDialog(QWidget* dialog, bool accept, const QString& file);

/// Clicks the control and answers the one dialog it opens.
void clickAndAnswer(QWidget* control, bool accept, const QString& file = QString());

} // namespace testsupport

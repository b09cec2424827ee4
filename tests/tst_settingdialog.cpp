// The settings dialog in-process: what building it does and doesn't do, each
// control's setter, the preview's next frame, the exact texts, and its use
// from the keyboard: tab order, accessible names, readable hints.
#include "support/modaldriver.h"
#include "support/testmain.h"

#include "clock/qtclock.h"
#include "clock/qtvisual.h"
#include "ui/formathelp.h"
#include "ui/qtdialogfileopen.h"
#include "ui/qtdialogpatterns.h"
#include "ui/qtdialogsetting.h"
#include "ui/qthint.h"
#include "ui/qtlabelfilename.h"
#include "ui/qtlabelhttp.h"
#include "ui/qtpushbuttoncolor.h"
#include "ui/qtpushbuttonfont.h"
#include "ui/qtwidgetlabelfile.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFontDialog>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QToolButton>
#include <QToolTip>

#include <memory>

using testsupport::ModalDriver;

namespace {

enum class Control { Background, Value1, Value2, Text, Font, OpenFile, RemoveFile, ImageMode, Mode, DateFormat,
                     TimeFormat, ManualClose, TextShadow, Drift, Screens, BackgroundBySpace, Value2ByReturn,
                     FontByEnter };

const QString kDriftText = QStringLiteral("Move the clock slowly to protect the screen");

const QColor kChosen(200, 30, 60);

QFont chosenFont()
{
    return QFont(QStringLiteral("DejaVu Serif"), 17);
}

// The controls of one dialog, found the way a user sees them.
struct Controls
{
    explicit Controls(QtDialogSetting* dialog)
    {
        for (auto* button : dialog->findChildren<QtPushButtonColor*>()) {
            const QString tip = button->toolTip();
            (tip == QLatin1String("Background") ? background
             : tip == QLatin1String("Value1")   ? value1
             : tip == QLatin1String("Value2")   ? value2
                                                : text) = button;
        }
        font = dialog->findChild<QtPushButtonFont*>();
        file = dialog->findChild<QtWidgetLabelFile*>();
        for (auto* button : file->findChildren<QPushButton*>())
            (button->toolTip() == QLatin1String("Open image...") ? open : remove) = button;
        // The colour and font dialogs have combo boxes and fields of their own.
        for (auto* combo : dialog->findChildren<QComboBox*>(QString(), Qt::FindDirectChildrenOnly))
            (combo->itemText(0) == QLatin1String("every monitor") ? screens : mode) = combo;
        imageMode = file->parentWidget()->findChild<QComboBox*>(QString(), Qt::FindDirectChildrenOnly);
        for (auto* field : dialog->findChildren<QLineEdit*>()) {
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

// Answers the colour, font or file dialog that a control opens.
void answer(QWidget* widget, bool accept, const QString& file)
{
    if (auto* dialog = qobject_cast<QColorDialog*>(widget))
        dialog->setCurrentColor(kChosen);
    else if (auto* dialog = qobject_cast<QFontDialog*>(widget))
        dialog->setCurrentFont(chosenFont());
    else if (auto* dialog = qobject_cast<QtDialogFileOpen*>(widget))
        dialog->selectFile(file);
    if (auto* dialog = qobject_cast<QDialog*>(widget))
        accept ? dialog->accept() : dialog->reject();
}

void clickAndAnswer(QWidget* control, bool accept, const QString& file = QString())
{
    ModalDriver driver([&](QWidget* dialog) { answer(dialog, accept, file); });
    QTest::mouseClick(control, Qt::LeftButton);
    QTRY_COMPARE(driver.count(), 1);
}

void keyAndAnswer(QWidget* control, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    ModalDriver driver([&](QWidget* dialog) { answer(dialog, true, QString()); });
    control->setFocus();
    QTest::keyClick(control, key, modifiers);
    QTRY_COMPARE(driver.count(), 1);
}

// The name a screen reader announces for the widget.
QString accessibleName(QWidget* widget)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    return accessible ? accessible->text(QAccessible::Name) : QString();
}

// The toolkit's tool tip window while one shows.
QLabel* visibleTip()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->inherits("QTipLabel") && widget->isVisible())
            return qobject_cast<QLabel*>(widget);
    }
    return nullptr;
}

QVariant setting(Control control)
{
    const QtApplication* app = QtApplication::instance();
    switch (control) {
    case Control::Background:
    case Control::BackgroundBySpace: return app->colorBackground();
    case Control::Value1: return app->colorValue1();
    case Control::Value2:
    case Control::Value2ByReturn: return app->colorValue2();
    case Control::Text: return app->colorText();
    case Control::Font:
    case Control::FontByEnter: return app->fontText().family();
    case Control::OpenFile:
    case Control::RemoveFile: return app->filenameImage();
    case Control::ImageMode: return app->imageMode();
    case Control::Mode: return app->mode();
    case Control::DateFormat: return app->dateFormat();
    case Control::TimeFormat: return app->timeFormat();
    case Control::ManualClose: return app->manualClose();
    case Control::TextShadow: return app->textShadow();
    case Control::Drift: return app->drift();
    case Control::Screens: return app->screens();
    }
    return {};
}

QColor probe(QtClock* clock, const QPoint& point)
{
    clock->grab(); // paints one frame
    return clock->frame().pixelColor(point);
}

} // namespace

Q_DECLARE_METATYPE(Control)

class TestSettingDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void buildingCallsNoSetterAndWritesNothing();
    void destructionWritesAllSettings();
    void controlDrivesSetter_data();
    void controlDrivesSetter();
    void cancelledDialogChangesNothing_data();
    void cancelledDialogChangesNothing();
    void pickingCurrentItemCallsNothing();
    void previewShowsBackgroundColour();
    void previewShowsPictureRemoved();
    void previewShowsWatch();
    void driftAndMonitorsLiveAndSaved();
    void previewShowsTextShadow();
    void toolTipsAndItems();
    void tabOrderAndNames();
    void hintReadableBesideItsField_data();
    void hintReadableBesideItsField();
    void hintPlacement_data();
    void hintPlacement();
    void chosenPictureKeepsItsName();
    void tuneLinkAndButtons();

private:
    std::unique_ptr<QtDialogSetting> m_dialog;
    QTemporaryDir m_dir;
    QString m_picture;
};

void TestSettingDialog::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_picture = m_dir.filePath(QStringLiteral("red.png"));
    QImage red(64, 48, QImage::Format_RGB32);
    red.fill(Qt::red);
    QVERIFY(red.save(m_picture));
}

void TestSettingDialog::init()
{
    QFile::remove(testsupport::settingsStorePath());
    auto* app = QtApplication::instance();
    app->setMode(4);
    app->setImageMode(0);
    app->setFilenameImage(QString());
    app->setColorBackground(Qt::black);
    app->setColorValue1(Qt::lightGray);
    app->setColorValue2(Qt::darkBlue);
    app->setColorText(Qt::white);
    app->setManualClose(false);
    app->setDrift(false);
    app->setScreens(0);
    app->setTextShadow(false);
    app->setDateFormat(QStringLiteral("d MMMM yyyy"));
    app->setTimeFormat(QStringLiteral("hh:mm:ss"));
    m_dialog = std::make_unique<QtDialogSetting>(nullptr);
    m_dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));
}

void TestSettingDialog::cleanup()
{
    m_dialog.reset();
}

void TestSettingDialog::buildingCallsNoSetterAndWritesNothing()
{
    m_dialog.reset();
    QFile::remove(testsupport::settingsStorePath());
    auto* app = QtApplication::instance();
    // Values without a combo item show an empty box and stay as they are.
    app->setImageMode(5);
    app->setMode(9);
    QPointer<QtVisual> face = app->visual();

    m_dialog = std::make_unique<QtDialogSetting>(nullptr);
    m_dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));
    const Controls controls(m_dialog.get());
    QCOMPARE(app->imageMode(), 5);
    QCOMPARE(app->mode(), 9);
    QCOMPARE(app->visual(), face.data());
    QCOMPARE(controls.imageMode->currentIndex(), -1);
    QCOMPARE(controls.mode->currentIndex(), -1);
    QVERIFY(controls.mode->currentText().isEmpty());
    QCOMPARE(controls.date->text(), QStringLiteral("d MMMM yyyy"));
    QCOMPARE(controls.background->color(), QColor(Qt::black));
    QVERIFY(!QFile::exists(testsupport::settingsStorePath()));

    // Until the user picks an item.
    controls.mode->setFocus();
    QTest::keyClick(controls.mode, Qt::Key_End);
    QCOMPARE(app->mode(), 7);
    QCOMPARE(app->visual()->objectName(), QStringLiteral("QtVisualWatch"));
    QCOMPARE(app->imageMode(), 5);
}

void TestSettingDialog::destructionWritesAllSettings()
{
    const Controls controls(m_dialog.get());
    QTest::mouseClick(controls.remove, Qt::LeftButton);
    controls.textShadow->click();
    QVERIFY(!QFile::exists(testsupport::settingsStorePath()));
    m_dialog->close();
    QVERIFY(!QFile::exists(testsupport::settingsStorePath()));
    m_dialog.reset();

    QSettings store(testsupport::settingsStorePath(), QSettings::IniFormat);
    QStringList keys = store.allKeys();
    keys.sort();
    QCOMPARE(keys, QStringList({"ColorBackground", "ColorText", "ColorValue1", "ColorValue2", "DateFormat", "Drift",
                                "FilenameImage", "FontText", "ImageMode", "ManualClose", "Mode", "Screens", "TextShadow",
                                "TimeFormat"}));
    QCOMPARE(store.value("DateFormat").toString(), QStringLiteral("d MMMM yyyy"));
    QCOMPARE(store.value("ColorValue2").toString(), QStringLiteral("#000080"));
    QCOMPARE(store.value("TextShadow").toString(), QStringLiteral("true"));
}

void TestSettingDialog::controlDrivesSetter_data()
{
    QTest::addColumn<Control>("control");
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("background colour") << Control::Background << QVariant(kChosen);
    QTest::newRow("value 1 colour") << Control::Value1 << QVariant(kChosen);
    QTest::newRow("value 2 colour") << Control::Value2 << QVariant(kChosen);
    QTest::newRow("text colour") << Control::Text << QVariant(kChosen);
    QTest::newRow("font") << Control::Font << QVariant(chosenFont().family());
    QTest::newRow("open picture") << Control::OpenFile << QVariant(QStringLiteral("<picture>"));
    QTest::newRow("remove picture") << Control::RemoveFile << QVariant(QString());
    QTest::newRow("image mode by key") << Control::ImageMode << QVariant(1);
    QTest::newRow("mode by key") << Control::Mode << QVariant(7);
    QTest::newRow("date format typed") << Control::DateFormat << QVariant(QStringLiteral("d MMMM yyyy!"));
    QTest::newRow("time format typed") << Control::TimeFormat << QVariant(QStringLiteral("hh:mm:ss!"));
    QTest::newRow("manual close by space bar") << Control::ManualClose << QVariant(true);
    QTest::newRow("text shadow by space bar") << Control::TextShadow << QVariant(true);
    QTest::newRow("drift by space bar") << Control::Drift << QVariant(true);
    QTest::newRow("monitors by key") << Control::Screens << QVariant(1);
    QTest::newRow("background colour by space bar") << Control::BackgroundBySpace << QVariant(kChosen);
    QTest::newRow("value 2 colour by return") << Control::Value2ByReturn << QVariant(kChosen);
    QTest::newRow("font by keypad enter") << Control::FontByEnter << QVariant(chosenFont().family());
}

void TestSettingDialog::controlDrivesSetter()
{
    QFETCH(Control, control);
    QFETCH(QVariant, expected);
    // Compared as text: QVariant would find any non-empty text equal to true.
    if (expected.userType() == QMetaType::QString && expected.toString() == QLatin1String("<picture>"))
        expected = m_picture;
    QtApplication::instance()->setFilenameImage(QStringLiteral("/some/earlier.png"));
    const Controls c(m_dialog.get());
    switch (control) {
    case Control::Background: clickAndAnswer(c.background, true); break;
    case Control::Value1: clickAndAnswer(c.value1, true); break;
    case Control::Value2: clickAndAnswer(c.value2, true); break;
    case Control::Text: clickAndAnswer(c.text, true); break;
    case Control::Font: clickAndAnswer(c.font, true); break;
    case Control::OpenFile: clickAndAnswer(c.open, true, m_picture); break;
    case Control::RemoveFile: QTest::mouseClick(c.remove, Qt::LeftButton); break;
    case Control::ImageMode:
        c.imageMode->setFocus();
        QTest::keyClick(c.imageMode, Qt::Key_Down);
        break;
    case Control::Mode:
        c.mode->setFocus();
        QTest::keyClick(c.mode, Qt::Key_End);
        break;
    case Control::DateFormat: QTest::keyClicks(c.date, QStringLiteral("!")); break;
    case Control::TimeFormat: QTest::keyClicks(c.time, QStringLiteral("!")); break;
    case Control::ManualClose:
        c.manualClose->setFocus();
        QTest::keyClick(c.manualClose, Qt::Key_Space);
        break;
    case Control::TextShadow:
        c.textShadow->setFocus();
        QTest::keyClick(c.textShadow, Qt::Key_Space);
        break;
    case Control::Drift:
        c.drift->setFocus();
        QTest::keyClick(c.drift, Qt::Key_Space);
        break;
    case Control::Screens:
        c.screens->setFocus();
        QTest::keyClick(c.screens, Qt::Key_Down);
        break;
    case Control::BackgroundBySpace: keyAndAnswer(c.background, Qt::Key_Space); break;
    case Control::Value2ByReturn: keyAndAnswer(c.value2, Qt::Key_Return); break;
    case Control::FontByEnter: keyAndAnswer(c.font, Qt::Key_Enter, Qt::KeypadModifier); break;
    }
    QCOMPARE(setting(control), expected);
    QVERIFY(!QFile::exists(testsupport::settingsStorePath()));
}

void TestSettingDialog::cancelledDialogChangesNothing_data()
{
    QTest::addColumn<Control>("control");
    QTest::newRow("background colour") << Control::Background;
    QTest::newRow("text colour") << Control::Text;
    QTest::newRow("font") << Control::Font;
    QTest::newRow("picture") << Control::OpenFile;
}

void TestSettingDialog::cancelledDialogChangesNothing()
{
    QFETCH(Control, control);
    const Controls c(m_dialog.get());
    QtApplication::instance()->setFilenameImage(QStringLiteral("/some/earlier.png"));
    const QVariant before = setting(control);
    QWidget* widget = control == Control::Background ? static_cast<QWidget*>(c.background)
        : control == Control::Text                   ? static_cast<QWidget*>(c.text)
        : control == Control::Font                   ? static_cast<QWidget*>(c.font)
                                                     : static_cast<QWidget*>(c.open);
    clickAndAnswer(widget, false, m_picture);
    QCOMPARE(setting(control), before);
}

void TestSettingDialog::pickingCurrentItemCallsNothing()
{
    const Controls c(m_dialog.get());
    auto* app = QtApplication::instance();
    QPointer<QtVisual> face = app->visual();
    c.mode->showPopup();
    QTRY_VERIFY(c.mode->view()->isVisible());
    QTest::keyClick(c.mode->view(), Qt::Key_Return);
    QTRY_VERIFY(!c.mode->view()->isVisible());
    QCOMPARE(app->mode(), 4);
    QVERIFY(!face.isNull());
    QCOMPARE(app->visual(), face.data());
}

void TestSettingDialog::previewShowsBackgroundColour()
{
    const Controls c(m_dialog.get());
    QCOMPARE(probe(c.clock, QPoint(2, 2)), QColor(Qt::black));
    clickAndAnswer(c.background, true);
    QCOMPARE(probe(c.clock, QPoint(2, 2)), kChosen);
}

void TestSettingDialog::previewShowsPictureRemoved()
{
    const Controls c(m_dialog.get());
    clickAndAnswer(c.open, true, m_picture);
    c.imageMode->setFocus();
    QTest::keyClick(c.imageMode, Qt::Key_Down); // Full: the picture covers the frame
    QCOMPARE(probe(c.clock, QPoint(2, 2)), QColor(Qt::red));
    QTest::mouseClick(c.remove, Qt::LeftButton);
    QCOMPARE(probe(c.clock, QPoint(2, 2)), QColor(Qt::black));
}

void TestSettingDialog::previewShowsWatch()
{
    const Controls c(m_dialog.get());
    c.mode->setFocus();
    QTest::keyClick(c.mode, Qt::Key_End);
    QCOMPARE(c.mode->currentText(), QStringLiteral("Watch"));
    c.clock->grab();
    const QImage& frame = c.clock->frame();
    // The 3 o'clock mark lies on the circle of radius 0.4 x the shorter side.
    const double r = 0.4 * qMin(frame.width(), frame.height());
    const QPoint mark(qRound(frame.width() * 0.5 + r), qRound(frame.height() * 0.5));
    QCOMPARE(frame.pixelColor(mark), QColor(Qt::lightGray));
    QCOMPARE(frame.pixelColor(2, 2), QColor(Qt::black));
}

void TestSettingDialog::driftAndMonitorsLiveAndSaved()
{
    const Controls c(m_dialog.get());
    c.clock->grab();
    const QImage still = c.clock->frame().copy();
    QTest::mouseClick(c.drift, Qt::LeftButton);
    // The next frame already has the face in its smaller, moving place.
    c.clock->grab();
    QVERIFY(c.clock->frame() != still);
    c.screens->setFocus();
    QTest::keyClick(c.screens, Qt::Key_Down);
    QCOMPARE(c.screens->currentText(), QStringLiteral("main monitor only"));
    QVERIFY(!QFile::exists(testsupport::settingsStorePath()));

    m_dialog.reset();
    QSettings store(testsupport::settingsStorePath(), QSettings::IniFormat);
    QCOMPARE(store.value("Drift").toString(), QStringLiteral("true"));
    QCOMPARE(store.value("Screens").toInt(), 1);
}

void TestSettingDialog::previewShowsTextShadow()
{
    // White text on a pale background: the shadow darkens the pixels around the glyphs.
    auto* app = QtApplication::instance();
    app->setColorBackground(QColor(0xe0, 0xe0, 0xe0));
    const Controls c(m_dialog.get());
    const auto darkPixels = [&c]() {
        c.clock->grab();
        const QImage& frame = c.clock->frame();
        int count = 0;
        for (int y = 0; y < frame.height(); ++y)
            for (int x = 0; x < frame.width(); ++x)
                count += qGray(frame.pixel(x, y)) < 0x80;
        return count;
    };
    QCOMPARE(darkPixels(), 0);
    c.textShadow->click();
    QVERIFY(app->textShadow());
    QVERIFY(darkPixels() > 1000);
    c.textShadow->click();
    QCOMPARE(darkPixels(), 0);
}

void TestSettingDialog::toolTipsAndItems()
{
    const Controls c(m_dialog.get());
    QCOMPARE(c.date->toolTip(), formathelp::dateToolTip());
    QCOMPARE(c.date->toolTip().size(), 593);
    QCOMPARE(c.time->toolTip().size(), 1071);
    QVERIFY(c.date->toolTip().startsWith(QStringLiteral("Expression\tOutput\nd\tThe day as a number without")));
    QVERIFY(c.date->toolTip().endsWith(QStringLiteral("a minus sign is prepended, making five characters.")));
    QVERIFY(c.time->toolTip().contains(QStringLiteral("\nz\tThe fractional part of the second, to go after a decimal "
                                                      "point, without trailing zeroes (0 to 999). Thus \"s.z\"")));
    QVERIFY(c.time->toolTip().endsWith(QStringLiteral("\nt\tThe timezone (for example \"CEST\")")));
    QCOMPARE(c.date->alignment(), Qt::AlignCenter);

    QStringList images, modes;
    for (int i = 0; i < c.imageMode->count(); ++i)
        images << c.imageMode->itemText(i);
    for (int i = 0; i < c.mode->count(); ++i)
        modes << c.mode->itemText(i);
    QCOMPARE(images, QStringList({"Fit", "Full", "Mosaic"}));
    QCOMPARE(modes, QStringList({"Abacus", "Bar", "Circular", "Date", "DateTime", "Pie", "Time", "Watch"}));
    QCOMPARE(c.mode->currentIndex(), 4);
    QCOMPARE(c.manualClose->text(), QStringLiteral("Manual close (ALT+F4)"));
    QVERIFY(!c.textShadow->toolTip().isEmpty());
    QVERIFY(c.drift);
    QVERIFY(!c.drift->isChecked());
    QVERIFY(c.drift->toolTip().contains(QStringLiteral("OLED")));
    QStringList monitors;
    for (int i = 0; i < c.screens->count(); ++i)
        monitors << c.screens->itemText(i);
    QCOMPARE(monitors, QStringList({"every monitor", "main monitor only"}));
    QCOMPARE(c.screens->currentIndex(), 0);
    QVERIFY(c.screens->toolTip().contains(QStringLiteral("background colour")));

    // The form's rows, top to bottom.
    auto* form = qobject_cast<QFormLayout*>(m_dialog->layout());
    QVERIFY(form);
    QCOMPARE(form->sizeConstraint(), QLayout::SetFixedSize);
    QStringList labels;
    for (int row = 0; row < form->rowCount(); ++row) {
        auto* label = form->itemAt(row, QFormLayout::LabelRole);
        labels << (label && label->widget() ? qobject_cast<QLabel*>(label->widget())->text() : QString());
    }
    QCOMPARE(labels, QStringList({"", "Color:", "Image:", "Mode:", "Text:", "Date & time format:", "", "", "", "",
                                  "Monitors:", "", ""}));
    // Screen care and monitors come below the manual-close box.
    int manualRow = -1, driftRow = -1, screensRow = -1;
    QFormLayout::ItemRole role;
    form->getWidgetPosition(c.manualClose, &manualRow, &role);
    form->getWidgetPosition(c.drift, &driftRow, &role);
    form->getWidgetPosition(c.screens, &screensRow, &role);
    QVERIFY(manualRow >= 0 && manualRow < driftRow && driftRow < screensRow);
    // The shadow's check box directly under the manual-close one, screen care below it.
    int shadowRow = -1;
    form->getWidgetPosition(c.textShadow, &shadowRow, &role);
    QCOMPARE(shadowRow, manualRow + 1);
    QVERIFY(shadowRow < driftRow);
    QCOMPARE(form->itemAt(0, QFormLayout::SpanningRole)->widget(), c.clock);
    // Shown as written: with a buddy the ampersand would become a mnemonic.
    QCOMPARE(qobject_cast<QLabel*>(form->itemAt(5, QFormLayout::LabelRole)->widget())->buddy(), nullptr);
    QCOMPARE(m_dialog->size(), m_dialog->sizeHint());
}

void TestSettingDialog::tuneLinkAndButtons()
{
    auto* link = m_dialog->findChild<QtLabelHttp*>();
    QVERIFY(link);
    QTextDocument document;
    document.setHtml(link->text());
    QCOMPARE(document.toPlainText(), QString::fromUtf8("\u2669 \u266A Recommended tune \u266B \u266C"));
    QCOMPARE(link->alignment(), Qt::AlignCenter);

    auto* box = m_dialog->findChild<QDialogButtonBox*>();
    QVERIFY(box);
    QPushButton* about = nullptr;
    for (auto* button : box->findChildren<QPushButton*>())
        if (button->text() == QLatin1String("About..."))
            about = button;
    QVERIFY(about);
    QCOMPARE(box->buttonRole(about), QDialogButtonBox::ActionRole);
    QVERIFY(box->button(QDialogButtonBox::Close));

    // Each click opens a new About dialog and deletes it when it closes.
    QList<QPointer<QWidget>> seen;
    {
        ModalDriver driver([&](QWidget* dialog) {
            seen << dialog;
            QCOMPARE(dialog->objectName(), QStringLiteral("QtDialogAbout"));
            QCOMPARE(dialog->parentWidget(), m_dialog.get());
            static_cast<QDialog*>(dialog)->reject();
        });
        QTest::mouseClick(about, Qt::LeftButton);
        QTest::mouseClick(about, Qt::LeftButton);
        QTRY_COMPARE(driver.count(), 2);
    }
    QCOMPARE(seen.size(), 2);
    QTRY_VERIFY(seen[0].isNull() && seen[1].isNull());

    // The Close button closes the dialog without writing anything yet.
    QTest::mouseClick(box->button(QDialogButtonBox::Close), Qt::LeftButton);
    QVERIFY(!m_dialog->isVisible());
    QVERIFY(!QFile::exists(testsupport::settingsStorePath()));
}

// Tab from the first control walks the rows left to right, top to bottom,
// and each control announces its name (a combo box its current item, with
// its label as the relation, as the toolkit does on Linux).
void TestSettingDialog::tabOrderAndNames()
{
    const Controls c(m_dialog.get());
    QVERIFY(QTest::qWaitForWindowActive(m_dialog.get()));
    auto* patterns = m_dialog->findChild<QToolButton*>();
    QVERIFY(patterns);
    QPushButton* about = nullptr;
    for (auto* button : m_dialog->findChild<QDialogButtonBox*>()->findChildren<QPushButton*>())
        if (button->text() == QLatin1String("About..."))
            about = button;
    const QList<QPair<QWidget*, QString>> expected{
        {c.background, "Background colour"},
        {c.value1, "Colour 1"},
        {c.value2, "Colour 2"},
        {c.open, "Open image..."},
        {c.remove, "Remove image"},
        {c.imageMode, "Fit"},
        {c.mode, "DateTime"},
        {c.text, "Text colour"},
        {c.font, "Text font"},
        {c.date, "Date format"},
        {c.time, "Time format"},
        {patterns, "Date and time patterns"},
        {c.manualClose, "Manual close (ALT+F4)"},
        {c.textShadow, "Shadow behind text"},
        {c.drift, kDriftText},
        {c.screens, "every monitor"},
        {m_dialog->findChild<QtLabelHttp*>(), QString()},
        {about, "About..."},
        {m_dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Close), "Close"},
        {c.background, "Background colour"},
    };
    c.background->setFocus();
    for (const auto& [widget, name] : expected) {
        QWidget* focus = QApplication::focusWidget();
        // A label with a link takes a second Tab: the first one selects the link.
        if (focus != widget && qobject_cast<QtLabelHttp*>(focus)) {
            QTest::keyClick(focus, Qt::Key_Tab);
            focus = QApplication::focusWidget();
        }
        QVERIFY2(focus == widget, qPrintable(accessibleName(focus) + QStringLiteral(" instead of ") + name));
        if (!name.isEmpty())
            QCOMPARE(accessibleName(focus), name);
        QTest::keyClick(focus, Qt::Key_Tab);
    }

    // The texts people see stay as they were; names and hints come on top.
    QCOMPARE(c.background->toolTip(), QStringLiteral("Background"));
    QCOMPARE(c.value1->toolTip(), QStringLiteral("Value1"));
    QCOMPARE(c.value2->toolTip(), QStringLiteral("Value2"));
    for (int i = 0; i < 16; ++i) {
        QWidget* control = expected.at(i).first;
        QVERIFY2(!control->toolTip().isEmpty()
                     && !QAccessible::queryAccessibleInterface(control)->text(QAccessible::Description).isEmpty(),
                 qPrintable(expected.at(i).second));
    }
}

void TestSettingDialog::hintReadableBesideItsField_data()
{
    QTest::addColumn<QString>("control");
    QTest::newRow("date pattern table") << "date";
    QTest::newRow("time pattern table") << "time";
    QTest::newRow("screen care") << "drift";
    QTest::newRow("shadow") << "shadow";
    QTest::newRow("manual close") << "manual";
    QTest::newRow("background colour") << "background";
    // A table short enough to fit beside its field on this small screen.
    QTest::newRow("short table") << "fixture";
}

// Hovering a control shows its hint no wider than the readable width (here
// half of the 800-pixel screen), clear of the control, with every word of
// the hint in it; a pattern table too tall for the room beside its field
// points to the help button, whose window holds every row.
void TestSettingDialog::hintReadableBesideItsField()
{
    QFETCH(QString, control);
    const Controls c(m_dialog.get());
    QLineEdit fixture;
    QWidget* widget = control == QLatin1String("date") ? static_cast<QWidget*>(c.date)
        : control == QLatin1String("time")             ? static_cast<QWidget*>(c.time)
        : control == QLatin1String("drift")            ? static_cast<QWidget*>(c.drift)
        : control == QLatin1String("shadow")           ? static_cast<QWidget*>(c.textShadow)
        : control == QLatin1String("manual")           ? static_cast<QWidget*>(c.manualClose)
        : control == QLatin1String("background")       ? static_cast<QWidget*>(c.background)
                                                       : static_cast<QWidget*>(&fixture);
    if (widget == &fixture) {
        QtHint::attach(&fixture, QStringLiteral("Expression\tOutput\nd\tThe day as a number without a leading zero, "
                                                "from 1 to 31, in a row long enough to wrap\nyy\tThe year"));
        fixture.move(300, 40);
        fixture.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fixture));
    }
    QToolTip::hideText();
    QTRY_VERIFY(!visibleTip());
    const QPoint local(widget->width() / 2, widget->height() - 2);
    QHelpEvent hover(QEvent::ToolTip, local, widget->mapToGlobal(local));
    QApplication::sendEvent(widget, &hover);
    QLabel* tip = visibleTip();
    QVERIFY(tip);

    const QRect screen = widget->screen()->availableGeometry();
    QCOMPARE(QtHint::maximumWidth(widget->screen()), qMin(600, screen.width() / 2));
    const QRect field(widget->mapToGlobal(QPoint(0, 0)), widget->size());
    const QRect shownAt = tip->frameGeometry();
    QVERIFY2(shownAt.width() <= QtHint::maximumWidth(widget->screen()), qPrintable(QString::number(shownAt.width())));
    QVERIFY2(!shownAt.intersects(field) && screen.contains(shownAt),
             qPrintable(QStringLiteral("tip %1,%2 %3x%4, field %5,%6 %7x%8")
                            .arg(shownAt.x()).arg(shownAt.y()).arg(shownAt.width()).arg(shownAt.height())
                            .arg(field.x()).arg(field.y()).arg(field.width()).arg(field.height())));

    QTextDocument document;
    document.setHtml(tip->text());
    // Compared without white space: a line may break after a slash.
    const auto bare = [](QString text) { return text.remove(QRegularExpression(QStringLiteral("\\s"))); };
    QString shown = bare(Qt::mightBeRichText(tip->text()) ? document.toPlainText() : tip->text());
    QToolTip::hideText();
    if (shown.contains(QLatin1String("?button"))) {
        QVERIFY(widget == c.date || widget == c.time);
        auto* patterns = m_dialog->findChild<QToolButton*>();
        patterns->setFocus();
        QTest::keyClick(patterns, Qt::Key_Space);
        auto* help = m_dialog->findChild<QtDialogPatterns*>();
        QVERIFY(help);
        QTRY_VERIFY(help->isVisible());
        shown = bare(help->plainText());
        const QRect fields(c.date->mapToGlobal(QPoint(0, 0)), c.time->mapToGlobal(c.time->rect().bottomRight()));
        QVERIFY(!help->frameGeometry().intersects(fields));
        QVERIFY(help->width() <= QtHint::maximumWidth(widget->screen()) + 100);
        help->close();
    }
    for (const QString& row : widget->toolTip().split(QLatin1Char('\n'))) {
        for (const QString& cell : row.split(QLatin1Char('\t')))
            QVERIFY2(shown.contains(bare(cell)), qPrintable(cell));
    }
}

void TestSettingDialog::hintPlacement_data()
{
    QTest::addColumn<QRect>("widget");
    QTest::addColumn<QSize>("tip");
    QTest::addColumn<QRect>("expected");

    const QSize tip(300, 200);
    QTest::newRow("room below") << QRect(100, 100, 80, 30) << tip << QRect(100, 134, 300, 200);
    QTest::newRow("near the bottom: above") << QRect(100, 700, 80, 30) << tip << QRect(100, 496, 300, 200);
    QTest::newRow("near the right edge: shifted left")
        << QRect(900, 100, 80, 30) << tip << QRect(724, 134, 300, 200);
    QTest::newRow("taller than above and below: to the right")
        << QRect(100, 300, 80, 30) << QSize(300, 500) << QRect(184, 268, 300, 500);
    QTest::newRow("taller, at the right edge: to the left")
        << QRect(900, 300, 80, 30) << QSize(300, 500) << QRect(596, 268, 300, 500);
}

// Below the widget, else above, else beside it; always on the screen.
void TestSettingDialog::hintPlacement()
{
    QFETCH(QRect, widget);
    QFETCH(QSize, tip);
    QFETCH(QRect, expected);
    const QRect screen(0, 0, 1024, 768);
    const QRect placed = QtHint::placement(widget, tip, screen);
    QCOMPARE(placed, expected);
    QVERIFY(!placed.intersects(widget));
    QVERIFY(screen.contains(placed));
}

// A picture chosen while none was set shows its file name, not just the
// start and end of its path.
void TestSettingDialog::chosenPictureKeepsItsName()
{
    const Controls c(m_dialog.get());
    auto* label = c.file->findChild<QtLabelFileName*>();
    QVERIFY(label);
    QVERIFY(label->text().isEmpty());
    clickAndAnswer(c.open, true, m_picture);
    QTRY_COMPARE(m_dialog->size(), m_dialog->sizeHint());
    QVERIFY2(label->shownText().endsWith(QStringLiteral("/red.png")), qPrintable(label->shownText()));
    QCOMPARE(label->text(), m_picture);
    QCOMPARE(accessibleName(label), QStringLiteral("Picture file"));
}

VESPERA_TEST_MAIN(TestSettingDialog)
#include "tst_settingdialog.moc"

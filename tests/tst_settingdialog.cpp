// The settings dialog in-process: what building it does and doesn't do, each
// control's setter (by mouse and by key), the preview's next frame, and the
// exact texts.
#include "support/modaldriver.h"
#include "support/settingcontrols.h"
#include "support/testmain.h"

#include "clock/facetable.h"
#include "clock/qtclock.h"
#include "clock/qtvisual.h"
#include "ui/formathelp.h"
#include "ui/qtdialogfileopen.h"
#include "ui/qtdialogsetting.h"
#include "ui/qtlabelhttp.h"
#include "ui/qtpushbuttoncolor.h"
#include "ui/qtpushbuttonfont.h"
#include "ui/qtwidgetlabelfile.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextDocument>

#include <memory>

using testsupport::chosenFont;
using testsupport::clickAndAnswer;
using testsupport::kChosen;
using testsupport::kDriftText;
using testsupport::ModalDriver;
using Controls = testsupport::SettingControls;

namespace {

// A control together with the way it is operated: the last three name controls that are already
// listed, but worked by a key that opens their dialog. A new entry needs a case both in setting()
// and in the switch of controlDrivesSetter().
enum class Control { Background, Value1, Value2, Text, Font, OpenFile, RemoveFile, ImageMode, Mode, DateFormat,
                     TimeFormat, ManualClose, TextShadow, Drift, Screens, BackgroundBySpace, Value2ByReturn,
                     FontByEnter };

// The keyboard counterpart of clickAndAnswer(). The driver has to exist before the key is sent, so
// that it is there to accept the dialog the key opens. A failed QTRY_COMPARE returns only from
// this helper, and the calling test goes on to its own checks.
void keyAndAnswer(QWidget* control, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    ModalDriver driver([&](QWidget* dialog) { testsupport::answerDialog(dialog, true, QString()); });
    control->setFocus();
    QTest::keyClick(control, key, modifiers);
    QTRY_COMPARE(driver.count(), 1);
}

// Reads the value a control is meant to change from the application object, not from the control,
// so a test sees whether the setter was reached. QVariant lets colours, texts, numbers and flags
// share one comparison; a font is reduced to its family name.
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

// The pixmap that grab() returns is dropped. It is called for its side effect of painting, after
// which frame() holds the picture with the current settings. The point is in the pixels of that
// frame.
QColor probe(QtClock* clock, const QPoint& point)
{
    clock->grab(); // paints one frame
    return clock->frame().pixelColor(point);
}

} // namespace

// Needed for addColumn<Control>() and QFETCH, which carry the value through the meta-type system.
// It has to stand outside the namespace and ahead of the first use.
Q_DECLARE_METATYPE(Control)

class TestSettingDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Runs before each test function and again before each row of a data-driven one, so every row
    // starts with a fresh dialog and the same settings.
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
    void tuneLinkAndButtons();

private:
    // Destroying the dialog is what writes the settings file, so tests call reset() at the exact
    // point where saving should happen.
    std::unique_ptr<QtDialogSetting> m_dialog;
    // Removes its folder, and the picture in it, when the test object is destroyed.
    QTemporaryDir m_dir;
    QString m_picture;
};

void TestSettingDialog::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_picture = m_dir.filePath(QStringLiteral("red.png"));
    QImage red(64, 48, QImage::Format_RGB32);
    // One solid colour, so a single probed pixel is enough to tell whether the preview shows the
    // picture.
    red.fill(Qt::red);
    QVERIFY(red.save(m_picture));
}

void TestSettingDialog::init()
{
    // Destroying the previous test's dialog has written this file. It must go first, or the checks
    // that nothing was saved would find the old one.
    QFile::remove(testsupport::settingsStorePath());
    auto* app = QtApplication::instance();
    // The application object outlives the dialogs, so values changed by an earlier test are put
    // back here. Mode 4 is the DateTime entry, at index 4 of the mode box.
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
    // Built only after the values are set, as the controls take their starting state from the
    // application.
    m_dialog = std::make_unique<QtDialogSetting>(nullptr);
    m_dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));
}

void TestSettingDialog::cleanup()
{
    // This saves the settings once more; after a test that has already reset the dialog it does
    // nothing.
    m_dialog.reset();
}

void TestSettingDialog::buildingCallsNoSetterAndWritesNothing()
{
    // The dialog from init() has to go before the file is removed, because its destruction writes
    // the file again.
    m_dialog.reset();
    QFile::remove(testsupport::settingsStorePath());
    auto* app = QtApplication::instance();
    // Values without a combo item show an empty box and stay as they are.
    app->setImageMode(5);
    app->setMode(9);

    m_dialog = std::make_unique<QtDialogSetting>(nullptr);
    m_dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));
    const Controls controls(m_dialog.get());
    QCOMPARE(app->imageMode(), 5);
    QCOMPARE(app->mode(), 9);
    // Index -1 means that no item is selected. The box must not fall back to its first item, as
    // that could overwrite the stored value.
    QCOMPARE(controls.imageMode->currentIndex(), -1);
    QCOMPARE(controls.mode->currentIndex(), -1);
    QVERIFY(controls.mode->currentText().isEmpty());
    QCOMPARE(controls.date->text(), QStringLiteral("d MMMM yyyy"));
    QCOMPARE(controls.background->color(), QColor(Qt::black));
    // Building and showing the dialog must leave no file behind; the old one was removed above, so
    // any file here would be new.
    QVERIFY(!QFile::exists(testsupport::settingsStorePath()));

    // Until the user picks an item.
    controls.mode->setFocus();
    // End moves to the last item, a real change by the user, so this time the mode is set while
    // the image mode keeps its unlisted 5.
    QTest::keyClick(controls.mode, Qt::Key_End);
    QCOMPARE(app->mode(), facetable::faces().last().mode);
    QCOMPARE(app->imageMode(), 5);
}

void TestSettingDialog::destructionWritesAllSettings()
{
    const Controls controls(m_dialog.get());
    QTest::mouseClick(controls.remove, Qt::LeftButton);
    controls.textShadow->click();
    // Both changes have reached the application by now, but not the disk.
    QVERIFY(!QFile::exists(testsupport::settingsStorePath()));
    // Closing only hides the dialog. The object lives on, so the file still must not exist until
    // reset() destroys it.
    m_dialog->close();
    QVERIFY(!QFile::exists(testsupport::settingsStorePath()));
    m_dialog.reset();

    QSettings store(testsupport::settingsStorePath(), QSettings::IniFormat);
    QStringList keys = store.allKeys();
    // QSettings does not promise an order for its keys, so they are sorted to match the
    // alphabetical list below.
    keys.sort();
    QCOMPARE(keys, QStringList({"ColorBackground", "ColorText", "ColorValue1", "ColorValue2", "DateFormat", "Drift",
                                "FilenameImage", "FontText", "ImageMode", "ManualClose", "Mode", "Screens", "TextShadow",
                                "TimeFormat"}));
    // The date format was not touched in this test, so its presence shows that unchanged settings
    // are written too.
    QCOMPARE(store.value("DateFormat").toString(), QStringLiteral("d MMMM yyyy"));
    // Colours are stored as hex names: Qt::darkBlue from init() has a blue part of 128, which is
    // 80 in hex.
    QCOMPARE(store.value("ColorValue2").toString(), QStringLiteral("#000080"));
    QCOMPARE(store.value("TextShadow").toString(), QStringLiteral("true"));
}

// Expected values follow from the state set in init(): one step down from image mode 0 gives 1,
// and typing an exclamation mark adds it to the end of the format already there.
void TestSettingDialog::controlDrivesSetter_data()
{
    QTest::addColumn<Control>("control");
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("background colour") << Control::Background << QVariant(kChosen);
    QTest::newRow("value 1 colour") << Control::Value1 << QVariant(kChosen);
    QTest::newRow("value 2 colour") << Control::Value2 << QVariant(kChosen);
    QTest::newRow("text colour") << Control::Text << QVariant(kChosen);
    QTest::newRow("font") << Control::Font << QVariant(chosenFont().family());
    // A marker that controlDrivesSetter() replaces with m_picture, the path of the red picture.
    QTest::newRow("open picture") << Control::OpenFile << QVariant(QStringLiteral("<picture>"));
    QTest::newRow("remove picture") << Control::RemoveFile << QVariant(QString());
    QTest::newRow("image mode by key") << Control::ImageMode << QVariant(1);
    // Key_End picks the last item, Watch, whose mode is 7.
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

// Operates one control as a user would and compares the application's value afterwards. It also
// checks that a live change alone does not save anything.
void TestSettingDialog::controlDrivesSetter()
{
    QFETCH(Control, control);
    QFETCH(QVariant, expected);
    // Compared as text: QVariant would find any non-empty text equal to true.
    if (expected.userType() == QMetaType::QString && expected.toString() == QLatin1String("<picture>"))
        expected = m_picture;
    // Gives the remove button something to remove and the open button something to replace; with
    // an empty name, removing would pass without doing anything.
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
    // The typed character goes to the end of the text, where a line edit leaves its cursor after
    // setText().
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
    // Qt tells the Enter key of the keypad from the main Return key, and a real press carries this
    // modifier.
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
    // Set before the value is read, so that a cancelled file dialog which cleared the name would
    // be noticed.
    QtApplication::instance()->setFilenameImage(QStringLiteral("/some/earlier.png"));
    const QVariant before = setting(control);
    // The controls have different classes, so each branch is cast to QWidget* to give the
    // conditional one type. The last branch serves the picture row; a new row needs a branch of
    // its own.
    QWidget* widget = control == Control::Background ? static_cast<QWidget*>(c.background)
        : control == Control::Text                   ? static_cast<QWidget*>(c.text)
        : control == Control::Font                   ? static_cast<QWidget*>(c.font)
                                                     : static_cast<QWidget*>(c.open);
    // The false argument is what cancels the dialog; the tests above pass true to accept it.
    clickAndAnswer(widget, false, m_picture);
    QCOMPARE(setting(control), before);
}

void TestSettingDialog::pickingCurrentItemCallsNothing()
{
    const Controls c(m_dialog.get());
    auto* app = QtApplication::instance();
    // Created after init() has set its values, so only signals caused by the popup are counted.
    QSignalSpy changes(app, &QtApplication::settingsChanged);
    c.mode->showPopup();
    QTRY_VERIFY(c.mode->view()->isVisible());
    // Sent to the list view, which has the items while the popup is open. Return picks the
    // highlighted item, and that is the current one.
    QTest::keyClick(c.mode->view(), Qt::Key_Return);
    // Waiting for the popup to close makes sure the pick has been handled before the signals are
    // counted.
    QTRY_VERIFY(!c.mode->view()->isVisible());
    QCOMPARE(app->mode(), 4);
    QCOMPARE(changes.count(), 0);
}

void TestSettingDialog::previewShowsBackgroundColour()
{
    const Controls c(m_dialog.get());
    // The point (2, 2) lies in the corner, outside the face, so it shows the bare background.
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
    // With the picture gone the background from init() must show again in the very next frame,
    // with no need to reopen the dialog.
    QTest::mouseClick(c.remove, Qt::LeftButton);
    QCOMPARE(probe(c.clock, QPoint(2, 2)), QColor(Qt::black));
}

void TestSettingDialog::previewShowsWatch()
{
    const Controls c(m_dialog.get());
    c.mode->setFocus();
    // A combo box selects by typed letter, and Watch is the only mode that starts with W.
    QTest::keyClick(c.mode, Qt::Key_W);
    QCOMPARE(c.mode->currentText(), QStringLiteral("Watch"));
    c.clock->grab();
    const QImage& frame = c.clock->frame();
    // The 3 o'clock mark lies on the circle of radius 0.4 x the shorter side.
    const double r = 0.4 * qMin(frame.width(), frame.height());
    // The centre moved right by r. A frame of 320 by 180, for example, gives r = 72 and the point
    // (232, 90).
    const QPoint mark(qRound(frame.width() * 0.5 + r), qRound(frame.height() * 0.5));
    // Light grey is the value 1 colour set in init(); the corner checked next keeps the
    // background.
    QCOMPARE(frame.pixelColor(mark), QColor(Qt::lightGray));
    QCOMPARE(frame.pixelColor(2, 2), QColor(Qt::black));
}

void TestSettingDialog::driftAndMonitorsLiveAndSaved()
{
    const Controls c(m_dialog.get());
    c.clock->grab();
    // A deep copy, since frame() returns a reference to the clock's own image, which later frames
    // change.
    const QImage still = c.clock->frame().copy();
    QTest::mouseClick(c.drift, Qt::LeftButton);
    // The next frame already has the face in its smaller, moving place.
    c.clock->grab();
    QVERIFY(c.clock->frame() != still);
    c.screens->setFocus();
    // One step down from the first item, every monitor, which is value 0.
    QTest::keyClick(c.screens, Qt::Key_Down);
    QCOMPARE(c.screens->currentText(), QStringLiteral("main monitor only"));
    QVERIFY(!QFile::exists(testsupport::settingsStorePath()));

    // Destroying the dialog saves both changes, and the file is then read back on its own.
    m_dialog.reset();
    QSettings store(testsupport::settingsStorePath(), QSettings::IniFormat);
    QCOMPARE(store.value("Drift").toString(), QStringLiteral("true"));
    QCOMPARE(store.value("Screens").toInt(), 1);
}

void TestSettingDialog::previewShowsTextShadow()
{
    // White text on a pale background: the shadow darkens the pixels around the glyphs.
    auto* app = QtApplication::instance();
    // Both this grey and the white text are far lighter than the limit of 0x80 used below, so
    // without a shadow no pixel counts as dark.
    app->setColorBackground(QColor(0xe0, 0xe0, 0xe0));
    const Controls c(m_dialog.get());
    // Paints a new frame on each call and counts its dark pixels; the comparison adds 1 for a dark
    // pixel and 0 for any other.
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
    // Switching the shadow off must leave no trace of it in the next frame.
    c.textShadow->click();
    QCOMPARE(darkPixels(), 0);
}

void TestSettingDialog::toolTipsAndItems()
{
    const Controls c(m_dialog.get());
    QCOMPARE(c.date->toolTip(), formathelp::dateToolTip());
    // The lengths pin down the whole text, so a change of wording in the middle is caught as well
    // as one at the checked ends. An intended change has to update the number here.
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
    // init() sets mode 4, and counting from 0 that is DateTime in the list above.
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
    // This constraint keeps the dialog at its size hint, which the last check of this test
    // compares.
    QCOMPARE(form->sizeConstraint(), QLayout::SetFixedSize);
    QStringList labels;
    for (int row = 0; row < form->rowCount(); ++row) {
        auto* label = form->itemAt(row, QFormLayout::LabelRole);
        // Rows without a label, such as the one spanned by the preview, give an empty string, so
        // the list still has one entry per row.
        labels << (label && label->widget() ? qobject_cast<QLabel*>(label->widget())->text() : QString());
    }
    QCOMPARE(labels, QStringList({"", "Color:", "Image:", "Mode:", "Text:", "Date & time format:", "", "", "", "",
                                  "Monitors:", "", ""}));
    // Screen care and monitors come below the manual-close box.
    int manualRow = -1, driftRow = -1, screensRow = -1;
    // getWidgetPosition() needs somewhere to put the role; only the row numbers are compared.
    QFormLayout::ItemRole role;
    form->getWidgetPosition(c.manualClose, &manualRow, &role);
    form->getWidgetPosition(c.drift, &driftRow, &role);
    form->getWidgetPosition(c.screens, &screensRow, &role);
    // The rows start at -1, so the first condition also fails if the manual-close box is not in
    // the form.
    QVERIFY(manualRow >= 0 && manualRow < driftRow && driftRow < screensRow);
    // The shadow's check box directly under the manual-close one, screen care below it.
    int shadowRow = -1;
    form->getWidgetPosition(c.textShadow, &shadowRow, &role);
    QCOMPARE(shadowRow, manualRow + 1);
    QVERIFY(shadowRow < driftRow);
    // The preview takes both columns of the top row, which is why it is looked up by the spanning
    // role.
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
    // The label's text is HTML. Passing it through a document leaves only the words a user sees,
    // whatever tags surround them.
    document.setHtml(link->text());
    QCOMPARE(document.toPlainText(), QString::fromUtf8("\u2669 \u266A Recommended tune \u266B \u266C"));
    QCOMPARE(link->alignment(), Qt::AlignCenter);

    auto* box = m_dialog->findChild<QDialogButtonBox*>();
    QVERIFY(box);
    QPushButton* about = nullptr;
    // Found by its text because it is not one of the box's standard buttons, unlike Close below.
    for (auto* button : box->findChildren<QPushButton*>())
        if (button->text() == QLatin1String("About..."))
            about = button;
    QVERIFY(about);
    // The action role does not make the button box accept or reject, so a click on it leaves the
    // settings dialog open.
    QCOMPARE(box->buttonRole(about), QDialogButtonBox::ActionRole);
    QVERIFY(box->button(QDialogButtonBox::Close));

    // Each click opens a new About dialog and deletes it when it closes.
    QList<QPointer<QWidget>> seen;
    {
        ModalDriver driver([&](QWidget* dialog) {
            // Stored as a QPointer, which turns null when the dialog is deleted and does not keep
            // it alive.
            seen << dialog;
            QCOMPARE(dialog->objectName(), QStringLiteral("QtDialogAbout"));
            QCOMPARE(dialog->parentWidget(), m_dialog.get());
            // Ends this About dialog, so that the second click has to open another one.
            static_cast<QDialog*>(dialog)->reject();
        });
        QTest::mouseClick(about, Qt::LeftButton);
        QTest::mouseClick(about, Qt::LeftButton);
        QTRY_COMPARE(driver.count(), 2);
    }
    QCOMPARE(seen.size(), 2);
    // Tried repeatedly, as the deletion may happen only once the event loop runs again.
    QTRY_VERIFY(seen[0].isNull() && seen[1].isNull());

    // The Close button closes the dialog without writing anything yet.
    QTest::mouseClick(box->button(QDialogButtonBox::Close), Qt::LeftButton);
    QVERIFY(!m_dialog->isVisible());
    QVERIFY(!QFile::exists(testsupport::settingsStorePath()));
}

// Supplies the program's main(). The moc file included after it is needed because the Q_OBJECT
// class is defined in this source file and not in a header.
VESPERA_TEST_MAIN(TestSettingDialog)
#include "tst_settingdialog.moc"

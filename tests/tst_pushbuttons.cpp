// The colour and the font button: the swatch, the dialogs they run on a
// mouse press or the keys of any push button, and the signals that report an
// accepted choice; the font dialog opens at the font the clock draws with.
#include "support/modaldriver.h"
#include "support/testmain.h"

#include "ui/qtpushbuttoncolor.h"
#include "ui/qtpushbuttonfont.h"

#include <QColorDialog>
#include <QFontDialog>
#include <QFontInfo>
#include <QImage>
#include <QPointer>
#include <QSignalSpy>

#include <memory>

using testsupport::ModalDriver;

namespace {

// Lets one test function run against either button. As a column type it needs the metatype
// declaration that follows this namespace.
enum class Kind { Color, Font };

const QColor kInitialColor(12, 34, 56);
const QColor kChosenColor(200, 100, 50);

QFont initialFont()
{
    return QFont(QStringLiteral("DejaVu Sans"), 12);
}

QFont chosenFont()
{
    // Differs from initialFont in both family and size, so a check of either one can tell the two
    // apart.
    return QFont(QStringLiteral("DejaVu Serif"), 17);
}

// The button has no parent, so the returned pointer is its sole owner; dialogKeptForButtonLife
// destroys it through that pointer.
std::unique_ptr<QPushButton> makeButton(Kind kind)
{
    if (kind == Kind::Color)
        return std::make_unique<QtPushButtonColor>(kInitialColor, nullptr);
    return std::make_unique<QtPushButtonFont>(initialFont(), nullptr);
}

// Accepts or rejects a colour or font dialog after putting the chosen value in.
void choose(QWidget* widget, bool change, bool accept)
{
    if (auto* dialog = qobject_cast<QColorDialog*>(widget)) {
        // Without a change the dialog keeps the value it opened with, which is how the rows for an
        // untouched dialog arise.
        if (change)
            dialog->setCurrentColor(kChosenColor);
    } else if (auto* dialog = qobject_cast<QFontDialog*>(widget)) {
        if (change)
            dialog->setCurrentFont(chosenFont());
    }
    // Runs after the value is set, so rejecting with change set plays a user who picks something
    // and then cancels. Closing the dialog is also what lets the press that opened it return.
    if (auto* dialog = qobject_cast<QDialog*>(widget))
        accept ? dialog->accept() : dialog->reject();
}

QColor pixel(const QImage& image, int x, int y)
{
    return image.pixelColor(x, y);
}

} // namespace

// Has to stand outside the anonymous namespace and before the first addColumn or QFETCH that uses
// the type.
Q_DECLARE_METATYPE(Kind)
Q_DECLARE_METATYPE(Qt::MouseButton)

class TestPushButtons : public QObject
{
    Q_OBJECT

private slots:
    void swatchGeometry_data();
    void swatchGeometry();
    void swatchPainted();
    void colorDialogResult_data();
    void colorDialogResult();
    void fontDialogResult_data();
    void fontDialogResult();
    void anyMouseButtonOpensDialog_data();
    void anyMouseButtonOpensDialog();
    void keysOpenDialog_data();
    void keysOpenDialog();
    void fontDialogOpensAtDrawnFont_data();
    void fontDialogOpensAtDrawnFont();
    void dialogKeptForButtonLife_data();
    void dialogKeptForButtonLife();
    void fontButtonShowsIconOnly();
};

void TestPushButtons::swatchGeometry_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<qreal>("radius");

    // The swatch is 0.9 of the width and 0.45 of the height, with a quarter of its height as
    // radius: 90, 13.5 and 13.5 / 4 = 3.375. Around the centre (50, 15) that starts at 50 - 45 = 5
    // and 15 - 6.75 = 8.25.
    QTest::newRow("100x30") << QSize(100, 30) << QRectF(5, 8.25, 90, 13.5) << 3.375;
    // Centred on the integer point (37, 11), not on (37.5, 11.5).
    QTest::newRow("75x23") << QSize(75, 23) << QRectF(3.25, 5.825, 67.5, 10.35) << 2.5875;
    // Odd in both directions: the centre is again (50, 15), so left is 50 - 45.45 = 4.55 and top
    // is 15 - 6.975 = 8.025.
    QTest::newRow("101x31") << QSize(101, 31) << QRectF(4.55, 8.025, 90.9, 13.95) << 3.4875;
    // No minimum size applies: an empty button has an empty swatch with radius 0.
    QTest::newRow("empty") << QSize(0, 0) << QRectF(0, 0, 0, 0) << 0.0;
}

void TestPushButtons::swatchGeometry()
{
    QFETCH(QSize, size);
    QFETCH(QRectF, rect);
    QFETCH(qreal, radius);

    // Called on the class, so the geometry is tested without a button or any painting.
    const QtPushButtonColor::Swatch swatch = QtPushButtonColor::swatch(size);
    // QCOMPARE is fuzzy for qreal, which absorbs the rounding in products such as 0.45 x 23.
    // Comparing side by side also names the one that is off.
    QCOMPARE(swatch.rect.left(), rect.left());
    QCOMPARE(swatch.rect.top(), rect.top());
    QCOMPARE(swatch.rect.width(), rect.width());
    QCOMPARE(swatch.rect.height(), rect.height());
    QCOMPARE(swatch.radius, radius);
}

// On a 100 x 30 button the swatch fills x 5..95, y 8.25..21.75 with rounded
// corners, over the ordinary button face.
void TestPushButtons::swatchPainted()
{
    const QColor fill(255, 0, 0);
    QtPushButtonColor button(fill, nullptr);
    button.resize(100, 30);
    const QImage image = button.grab().toImage();
    // This also rules out a scaled grab, in which the coordinates below would no longer be those
    // of the widget.
    QCOMPARE(image.size(), QSize(100, 30));

    // Inside, next to each edge.
    for (const QPoint& inside : {QPoint(50, 15), QPoint(6, 15), QPoint(93, 15), QPoint(50, 9), QPoint(50, 20)})
        QCOMPARE(pixel(image, inside.x(), inside.y()), fill);
    // Outside each edge, and in a cut-off corner.
    for (const QPoint& outside : {QPoint(3, 15), QPoint(96, 15), QPoint(50, 6), QPoint(50, 23), QPoint(5, 8)}) {
        // The button face depends on the style, so its colour isn't fixed here; the pixel only has
        // to be clearly different from the red fill. (5, 8) lies at the corner of the swatch's
        // rectangle, where the rounding cuts it away.
        const QColor c = pixel(image, outside.x(), outside.y());
        QVERIFY2(c.red() < 200 || c.green() > 60, qPrintable(QStringLiteral("(%1, %2) is %3")
                                                                 .arg(outside.x())
                                                                 .arg(outside.y())
                                                                 .arg(c.name())));
    }
    // The outline runs just on the edge, so the edge pixel is not the pure fill.
    const QColor edge = pixel(image, 50, 21);
    // The swatch ends at y = 21.75, inside pixel row 21, so outline and fill mix there. A
    // difference of 40 in red or green is enough, whatever the outline's colour.
    QVERIFY2(qAbs(edge.red() - fill.red()) > 40 || qAbs(edge.green() - fill.green()) > 40, qPrintable(edge.name()));
}

void TestPushButtons::colorDialogResult_data()
{
    QTest::addColumn<bool>("change");
    QTest::addColumn<bool>("accept");
    // A list and not a count, so one comparison covers both how often the signal came and what it
    // carried.
    QTest::addColumn<QList<QColor>>("emitted");
    QTest::addColumn<QColor>("shown");

    QTest::newRow("accept changed") << true << true << QList<QColor>{kChosenColor} << kChosenColor;
    // Accepting counts as a choice even if nothing was altered, so the signal is expected here as
    // well.
    QTest::newRow("accept unchanged") << false << true << QList<QColor>{kInitialColor} << kInitialColor;
    QTest::newRow("cancel unchanged") << false << false << QList<QColor>{} << kInitialColor;
    // A colour picked and then cancelled is neither reported nor shown.
    QTest::newRow("cancel changed") << true << false << QList<QColor>{} << kInitialColor;
}

void TestPushButtons::colorDialogResult()
{
    QFETCH(bool, change);
    QFETCH(bool, accept);
    QFETCH(QList<QColor>, emitted);
    QFETCH(QColor, shown);

    QtPushButtonColor button(kInitialColor, nullptr);
    button.resize(100, 30);
    QSignalSpy spy(&button, &QtPushButtonColor::colorChanged);
    QVERIFY(spy.isValid());
    {
        // The driver must exist before the press: the dialog runs modally inside mousePress, which
        // returns only once something has closed it.
        ModalDriver driver([&](QWidget* dialog) { choose(dialog, change, accept); });
        // A press without a release is enough to open the dialog.
        QTest::mousePress(&button, Qt::LeftButton);
        QCOMPARE(driver.count(), 1);
    }
    QList<QColor> colors;
    // Each entry of the spy is the argument list of one emission, and its first argument is the
    // colour.
    for (const QList<QVariant>& arguments : spy)
        colors.append(arguments.at(0).value<QColor>());
    QCOMPARE(colors, emitted);
    QCOMPARE(button.color(), shown);
    // (50, 15) is the middle of the swatch at this size. The stored colour and the painted one are
    // checked apart, because a missing repaint would leave only the painted one behind.
    QCOMPARE(button.grab().toImage().pixelColor(50, 15), shown);
}

void TestPushButtons::fontDialogResult_data()
{
    QTest::addColumn<bool>("change");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<int>("count");
    QTest::addColumn<QFont>("font");

    QTest::newRow("accept changed") << true << true << 1 << chosenFont();
    QTest::newRow("accept unchanged") << false << true << 1 << initialFont();
    // With a count of 0 the font column is never read, so an empty QFont fills it.
    QTest::newRow("cancel unchanged") << false << false << 0 << QFont();
    QTest::newRow("cancel changed") << true << false << 0 << QFont();
}

void TestPushButtons::fontDialogResult()
{
    QFETCH(bool, change);
    QFETCH(bool, accept);
    QFETCH(int, count);
    QFETCH(QFont, font);

    QtPushButtonFont button(initialFont(), nullptr);
    QSignalSpy spy(&button, &QtPushButtonFont::fontChanged);
    QVERIFY(spy.isValid());
    {
        ModalDriver driver([&](QWidget* dialog) { choose(dialog, change, accept); });
        QTest::mousePress(&button, Qt::LeftButton);
        QCOMPARE(driver.count(), 1);
    }
    QCOMPARE(spy.count(), count);
    // The cancelled rows leave the spy empty, and at(0) on an empty list isn't allowed.
    if (count) {
        const QFont reported = spy.at(0).at(0).value<QFont>();
        // Family and size are what sets chosenFont apart from initialFont, so the comparison stops
        // at those two.
        QCOMPARE(reported.family(), font.family());
        QCOMPARE(reported.pointSize(), font.pointSize());
    }
}

void TestPushButtons::anyMouseButtonOpensDialog_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<Qt::MouseButton>("mouseButton");

    // The kind's name goes into each row name, which keeps the rows of the two buttons distinct in
    // the test output.
    for (const auto& [kindName, kind] : {std::make_pair("colour", Kind::Color), std::make_pair("font", Kind::Font)}) {
        QTest::addRow("%s left", kindName) << kind << Qt::LeftButton;
        QTest::addRow("%s right", kindName) << kind << Qt::RightButton;
        QTest::addRow("%s middle", kindName) << kind << Qt::MiddleButton;
    }
}

void TestPushButtons::anyMouseButtonOpensDialog()
{
    QFETCH(Kind, kind);
    QFETCH(Qt::MouseButton, mouseButton);

    const std::unique_ptr<QPushButton> button = makeButton(kind);
    button->show();
    QVERIFY(QTest::qWaitForWindowExposed(button.get()));
    // Filled in by the driver and examined after the dialog has closed. The pointer is still good
    // then, because the button keeps its dialog.
    QWidget* opened = nullptr;
    ModalDriver driver([&](QWidget* dialog) {
        opened = dialog;
        // Rejected untouched: this test is about opening the dialog, not about its result.
        choose(dialog, false, false);
    });
    QTest::mousePress(button.get(), mouseButton);
    QCOMPARE(driver.count(), 1);
    QVERIFY(opened);
    // The button as parent also ties the dialog's lifetime to it.
    QCOMPARE(opened->parentWidget(), button.get());
    // Comparing each cast with the kind demands that the right one succeeds and, together with the
    // next line, that the other one fails.
    QCOMPARE(bool(qobject_cast<QColorDialog*>(opened)), kind == Kind::Color);
    QCOMPARE(bool(qobject_cast<QFontDialog*>(opened)), kind == Kind::Font);
    // The press that opened the dialog leaves no button stuck down.
    QVERIFY(!button->isDown());
}

void TestPushButtons::keysOpenDialog_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("opens");

    for (const auto& [kindName, kind] : {std::make_pair("colour", Kind::Color), std::make_pair("font", Kind::Font)}) {
        QTest::addRow("%s space", kindName) << kind << int(Qt::Key_Space) << int(Qt::NoModifier) << true;
        QTest::addRow("%s return", kindName) << kind << int(Qt::Key_Return) << int(Qt::NoModifier) << true;
        // Enter on the keypad is a key of its own and arrives with the keypad modifier set, so it
        // isn't covered by the row for Return.
        QTest::addRow("%s keypad enter", kindName) << kind << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << true;
        // Keys that press no push button leave it alone.
        QTest::addRow("%s letter", kindName) << kind << int(Qt::Key_A) << int(Qt::NoModifier) << false;
        // The same key as a row above that opens the dialog: the modifier alone makes the
        // difference.
        QTest::addRow("%s ctrl+return", kindName) << kind << int(Qt::Key_Return) << int(Qt::ControlModifier) << false;
    }
}

// The focused button opens its dialog on the keys of any push button, and
// the choice made there is reported as after a mouse press.
void TestPushButtons::keysOpenDialog()
{
    QFETCH(Kind, kind);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, opens);

    const std::unique_ptr<QPushButton> button = makeButton(kind);
    // The pointer is a plain QPushButton, which has neither signal, so both are named by string
    // and looked up at run time. Each button has just one of them; the other spy stays empty,
    // which is why isValid isn't checked here.
    QSignalSpy colorSpy(button.get(), SIGNAL(colorChanged(QColor)));
    QSignalSpy fontSpy(button.get(), SIGNAL(fontChanged(QFont)));
    button->show();
    // Keyboard focus takes effect only in an active window, so setFocus comes after this wait.
    QVERIFY(QTest::qWaitForWindowActive(button.get()));
    button->setFocus();
    ModalDriver driver([](QWidget* dialog) { choose(dialog, true, true); });
    // Sends press and release, so it makes no difference which of the two a key acts on.
    QTest::keyClick(button.get(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // Gives a late dialog the time to appear. Without the wait, the rows that expect none could
    // pass too early.
    QTest::qWait(50);
    QCOMPARE(driver.count(), opens ? 1 : 0);
    // The sum works for both kinds, since at most one of the spies can receive anything.
    QCOMPARE(colorSpy.count() + fontSpy.count(), opens ? 1 : 0);
    if (opens && kind == Kind::Color)
        QCOMPARE(colorSpy.at(0).at(0).value<QColor>(), kChosenColor);
    if (opens && kind == Kind::Font)
        QCOMPARE(fontSpy.at(0).at(0).value<QFont>().family(), chosenFont().family());
}

void TestPushButtons::fontDialogOpensAtDrawnFont_data()
{
    QTest::addColumn<QFont>("stored");
    QTest::addColumn<bool>("change");
    QTest::addColumn<bool>("accept");

    // The clock's default, whose family this system lacks; and an installed one.
    QFont missing(QStringLiteral("Vespera Missing Serif"), 72, QFont::Bold, true);
    // Without a substitute family in play, this is the plain case beside the missing one.
    QFont installed(QStringLiteral("DejaVu Sans"), 31);
    for (const auto& [name, font] :
         {std::make_pair("missing family", missing), std::make_pair("installed", installed)}) {
        QTest::addRow("%s, accepted untouched", name) << font << false << true;
        QTest::addRow("%s, cancelled", name) << font << false << false;
        QTest::addRow("%s, changed", name) << font << true << true;
    }
}

// The dialog shows the family the system draws in place of the stored one,
// with its style and size; accepted untouched it reports the stored font as
// it stands, cancelled nothing, changed the new font.
void TestPushButtons::fontDialogOpensAtDrawnFont()
{
    QFETCH(QFont, stored);
    QFETCH(bool, change);
    QFETCH(bool, accept);

    QtPushButtonFont button(stored, nullptr);
    QSignalSpy spy(&button, &QtPushButtonFont::fontChanged);
    // Set inside the driver before choose runs, since choose may replace the dialog's font.
    QFont atOpening;
    {
        ModalDriver driver([&](QWidget* dialog) {
            atOpening = static_cast<QFontDialog*>(dialog)->currentFont();
            choose(dialog, change, accept);
        });
        QTest::mousePress(&button, Qt::LeftButton);
        QCOMPARE(driver.count(), 1);
    }

    // QFontInfo reports the family actually used for drawing. For the missing family that differs
    // from the stored name, while style and size are still compared with the stored font.
    QCOMPARE(atOpening.family(), QFontInfo(stored).family());
    QCOMPARE(atOpening.bold(), stored.bold());
    QCOMPARE(atOpening.italic(), stored.italic());
    QCOMPARE(atOpening.pointSize(), stored.pointSize());
    QCOMPARE(spy.count(), accept ? 1 : 0);
    if (accept) {
        const QFont reported = spy.at(0).at(0).value<QFont>();
        // The whole toString is compared in the untouched case, so reporting the substitute family
        // shown in the dialog would fail here.
        if (change)
            QCOMPARE(reported.family(), chosenFont().family());
        else
            QCOMPARE(reported.toString(), stored.toString());
    }
    // The next opening starts from what was reported last.
    spy.clear();
    // The second dialog is accepted as it opens, so the font it reports shows where it started.
    ModalDriver again([&](QWidget* dialog) { choose(dialog, false, true); });
    QTest::mousePress(&button, Qt::LeftButton);
    QCOMPARE(spy.count(), 1);
    // After a change that is the chosen family; after a cancel or an untouched accept it is still
    // the stored one, even where the system lacks it.
    QCOMPARE(spy.at(0).at(0).value<QFont>().family(), change ? chosenFont().family() : stored.family());
}

// The same dialog comes back at the next press, holding the last accepted
// value, and goes with the button.
void TestPushButtons::dialogKeptForButtonLife_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::newRow("colour") << Kind::Color;
    QTest::newRow("font") << Kind::Font;
}

void TestPushButtons::dialogKeptForButtonLife()
{
    QFETCH(Kind, kind);

    std::unique_ptr<QPushButton> button = makeButton(kind);
    QList<QWidget*> dialogs;
    QColor colorAtOpening;
    QFont fontAtOpening;
    ModalDriver driver([&](QWidget* dialog) {
        dialogs.append(dialog);
        // Read before choose below, so at the second opening the variable holds what the dialog
        // started with. Each opening overwrites it, and the second value is the one checked.
        if (auto* colorDialog = qobject_cast<QColorDialog*>(dialog))
            colorAtOpening = colorDialog->currentColor();
        if (auto* fontDialog = qobject_cast<QFontDialog*>(dialog))
            fontAtOpening = fontDialog->currentFont();
        // The dialog was just appended, so a size of 1 means the first opening. Only then is the
        // value changed; the second time it is accepted as found.
        choose(dialog, dialogs.size() == 1, true);
    });
    QTest::mousePress(button.get(), Qt::LeftButton);
    QTest::mousePress(button.get(), Qt::RightButton);
    QCOMPARE(dialogs.size(), 2);
    // The same pointer twice: the dialog is reused and not built anew for each press.
    QCOMPARE(dialogs.at(1), dialogs.at(0));
    if (kind == Kind::Color) {
        QCOMPARE(colorAtOpening, kChosenColor);
    } else {
        QCOMPARE(fontAtOpening.family(), chosenFont().family());
        QCOMPARE(fontAtOpening.pointSize(), chosenFont().pointSize());
    }

    // Must be taken while the dialog is alive. A QPointer becomes null when its object is
    // destroyed, whereas the raw pointers in the list would merely dangle.
    const QPointer<QWidget> dialog = dialogs.at(0);
    button.reset();
    QVERIFY(dialog.isNull());
}

void TestPushButtons::fontButtonShowsIconOnly()
{
    QtPushButtonFont button(initialFont(), nullptr);
    QVERIFY(button.text().isEmpty());
    QVERIFY(!button.icon().isNull());
    // Loads the picture straight from the application's resources, so a missing file shows up as
    // an empty size.
    const QImage icon(QStringLiteral(":/icon/font.png"));
    QCOMPARE(icon.size(), QSize(64, 64));
    QVERIFY(icon.hasAlphaChannel());
}

VESPERA_TEST_MAIN(TestPushButtons)
#include "tst_pushbuttons.moc"

// The settings dialog for people who do not use the mouse or do not see it
// all: the tab order along the rows, the names a screen reader announces,
// hints wrapped at a readable width beside their control with the pattern
// help complete, and a chosen picture's name kept visible.
#include "support/settingcontrols.h"
#include "support/testmain.h"

#include "ui/qtdialogpatterns.h"
#include "ui/qtdialogsetting.h"
#include "ui/qthint.h"
#include "ui/qtlabelfilename.h"
#include "ui/qtlabelhttp.h"
#include "ui/qtpushbuttoncolor.h"
#include "ui/qtpushbuttonfont.h"
#include "ui/qtwidgetlabelfile.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QToolButton>
#include <QToolTip>

#include <memory>

using testsupport::clickAndAnswer;
using testsupport::kDriftText;
using Controls = testsupport::SettingControls;

namespace {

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

} // namespace

class TestDialogAccess : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void tabOrderAndNames();
    void hintReadableBesideItsField_data();
    void hintReadableBesideItsField();
    void hintPlacement_data();
    void hintPlacement();
    void chosenPictureKeepsItsName();

private:
    std::unique_ptr<QtDialogSetting> m_dialog;
    QTemporaryDir m_dir;
    QString m_picture;
};

void TestDialogAccess::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Only its name counts here: the chooser wants a file that exists.
    m_picture = m_dir.filePath(QStringLiteral("red.png"));
    QFile picture(m_picture);
    QVERIFY(picture.open(QIODevice::WriteOnly));
}

void TestDialogAccess::init()
{
    auto* app = QtApplication::instance();
    app->setMode(4);
    app->setImageMode(0);
    app->setFilenameImage(QString());
    app->setScreens(0);
    m_dialog = std::make_unique<QtDialogSetting>(nullptr);
    m_dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));
}

void TestDialogAccess::cleanup()
{
    m_dialog.reset();
    QFile::remove(testsupport::settingsStorePath());
}

// Tab from the first control walks the rows left to right, top to bottom,
// and each control announces its name (a combo box its current item, with
// its label as the relation, as the toolkit does on Linux).
void TestDialogAccess::tabOrderAndNames()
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

void TestDialogAccess::hintReadableBesideItsField_data()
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
void TestDialogAccess::hintReadableBesideItsField()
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

void TestDialogAccess::hintPlacement_data()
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
void TestDialogAccess::hintPlacement()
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
void TestDialogAccess::chosenPictureKeepsItsName()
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

VESPERA_TEST_MAIN(TestDialogAccess)
#include "tst_dialogaccess.moc"

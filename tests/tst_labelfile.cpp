// The picture file widget: its name label, shortened in the middle only as
// far as its width needs, its two buttons and the file chooser that the open
// button runs: every format the toolkit reads, opened at a sensible folder.
#include "support/modaldriver.h"
#include "support/settingcontrols.h"
#include "support/testmain.h"

#include "ui/qtdialogfileopen.h"
#include "ui/qtlabelfilename.h"
#include "ui/qtwidgetlabelfile.h"

#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>

using testsupport::ModalDriver;

namespace {

// A single character, so a shown name can be split on it with section(): what stands before it is
// the kept start, what follows is the kept end.
const QChar kEllipsis(0x2026);

// The parts of a picture file widget, in layout order.
struct Parts
{
    // These point at children of the widget and are good only while it lives.
    QtLabelFileName* label = nullptr;
    QPushButton* open = nullptr;
    QPushButton* remove = nullptr;
};

// A layout that is missing or does not hold exactly three items leaves all three pointers null;
// layoutAndButtons checks for that, and the other tests build on the same order of label, open
// button, remove button.
Parts partsOf(QtWidgetLabelFile& widget)
{
    Parts parts;
    QLayout* layout = widget.layout();
    if (!layout || layout->count() != 3)
        return parts;
    // An item of another kind gives null here, either from widget() or from the cast, so a changed
    // order shows as a null pointer and not as a wrong object.
    parts.label = qobject_cast<QtLabelFileName*>(layout->itemAt(0)->widget());
    parts.open = qobject_cast<QPushButton*>(layout->itemAt(1)->widget());
    parts.remove = qobject_cast<QPushButton*>(layout->itemAt(2)->widget());
    return parts;
}

// Makes an empty file, with any directories its relative name implies.
QString makeFile(const QTemporaryDir& dir, const QString& relative)
{
    const QString path = dir.filePath(relative);
    // Opening a file for writing does not create its folders, so they are made first; a name such
    // as "album/p.png" needs "album".
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    // The absolute form can be compared directly with what the chooser and the signal report. The
    // file is closed, still empty, as the QFile goes out of scope.
    return QFileInfo(path).absoluteFilePath();
}

} // namespace

// Each test builds its own widget and reaches its children through partsOf. A test that presses
// the open button sets up its ModalDriver first, because the chooser runs and is answered inside
// that click.
class TestLabelFile : public QObject
{
    Q_OBJECT

private slots:
    void layoutAndButtons();
    void buttonsStayNarrowWhenTaller();
    void initialNameShownInFull_data();
    void initialNameShownInFull();
    void chooserSetUp();
    void chooserStartFolder_data();
    void chooserStartFolder();
    void chooseFile_data();
    void chooseFile();
    void cancelChangesNothing();
    void removeAlwaysReportsEmptyName_data();
    void removeAlwaysReportsEmptyName();
};

void TestLabelFile::layoutAndButtons()
{
    QtWidgetLabelFile widget(QStringLiteral("picture.png"), nullptr);
    const Parts parts = partsOf(widget);
    QVERIFY(parts.label && parts.open && parts.remove);
    QCOMPARE(widget.layout()->contentsMargins(), QMargins(0, 0, 0, 0));

    QCOMPARE(parts.open->toolTip(), QStringLiteral("Open image..."));
    QCOMPARE(parts.remove->toolTip(), QStringLiteral("Remove image"));
    // With no text, the icon and the tool tip are all that tells the two buttons apart.
    for (QPushButton* button : {parts.open, parts.remove}) {
        QVERIFY(button->text().isEmpty());
        QVERIFY(!button->icon().isNull());
        // Equal minimum and maximum widths leave the layout no room to stretch or squeeze the
        // button.
        QCOMPARE(button->minimumWidth(), 30);
        QCOMPARE(button->maximumWidth(), 30);
    }
}

// Large icons make the layout give the buttons more than 30 pixels of height;
// they stay 30 wide.
void TestLabelFile::buttonsStayNarrowWhenTaller()
{
    QtWidgetLabelFile widget(QStringLiteral("picture.png"), nullptr);
    const Parts parts = partsOf(widget);
    for (QPushButton* button : {parts.open, parts.remove})
        button->setIconSize(QSize(48, 48));
    // The layout hands out real sizes once the widget is shown, so the test waits for the window
    // before it measures.
    widget.resize(600, 200);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));

    for (QPushButton* button : {parts.open, parts.remove}) {
        // Checked before the width: if the buttons had stayed 30 high or less, a width of 30 would
        // prove nothing about taller ones.
        QVERIFY2(button->height() > 30, QByteArray::number(button->height()).constData());
        QCOMPARE(button->width(), 30);
    }
}

// The starting name is kept whole and never read as markup; shown narrower
// than the name, the label shortens the folders and keeps the file's own name.
void TestLabelFile::initialNameShownInFull_data()
{
    QTest::addColumn<QString>("filename");
    QTest::newRow("long") << QStringLiteral("/home/someone/Pictures/holidays/2023/a rather long picture name.png");
    QTest::newRow("markup") << QStringLiteral("<b>x</b>.png");
    QTest::newRow("entity") << QStringLiteral("/pictures/&amp; more.png");
    QTest::newRow("empty") << QString();
}

void TestLabelFile::initialNameShownInFull()
{
    QFETCH(QString, filename);

    QtWidgetLabelFile widget(filename, nullptr);
    widget.resize(120, 40);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    // Widening after the narrow showing checks that the label still has the whole name and did not
    // keep a shortened one. The short wait lets pending layout and paint events run before the
    // label is read.
    widget.resize(480, 40);
    QTest::qWait(10);

    const Parts parts = partsOf(widget);
    QCOMPARE(parts.label->text(), filename);
    // Laid out as plain text: as wide as the characters themselves.
    const QFontMetrics metrics(parts.label->font());
    // Read as markup, the 12 characters of "<b>x</b>.png" would shrink to a bold "x" and ".png",
    // and the size hint would fall below the width of the full string.
    QVERIFY(parts.label->sizeHint().width() >= metrics.horizontalAdvance(filename));
    QCOMPARE(parts.label->textFormat(), Qt::PlainText);
    // text() is the whole name, shownText() what is fitted to the label's width.
    const QString shown = parts.label->shownText();
    QVERIFY(metrics.horizontalAdvance(shown) <= parts.label->contentsRect().width());
    // Whether the name fits depends on the font in use, so both outcomes are accepted and only a
    // shortened name is examined further.
    if (shown != filename) {
        QVERIFY(shown.contains(kEllipsis));
        // The end is taken from the last slash on, here "/a rather long picture name.png"; for
        // "<b>x</b>.png" the slash in the tag counts, giving "/b>.png".
        QVERIFY2(shown.endsWith(filename.mid(filename.lastIndexOf(QLatin1Char('/')))), qPrintable(shown));
        QVERIFY(filename.startsWith(shown.section(kEllipsis, 0, 0)));
    }
}

void TestLabelFile::chooserSetUp()
{
    QtWidgetLabelFile widget(QString(), nullptr);
    // Becomes null by itself when the dialog is destroyed, which the last check of this test
    // relies on.
    QPointer<QWidget> opened;
    QString title;
    QStringList filters;
    // Both modes start at values other than the expected ones, so they pass only if they were
    // really read from the chooser.
    QFileDialog::AcceptMode acceptMode = QFileDialog::AcceptSave;
    QFileDialog::FileMode fileMode = QFileDialog::AnyFile;
    // All that is wanted from the chooser is copied out here, since it no longer exists once
    // click() returns.
    ModalDriver driver([&](QWidget* dialog) {
        opened = dialog;
        if (auto* chooser = qobject_cast<QtDialogFileOpen*>(dialog)) {
            title = chooser->windowTitle();
            filters = chooser->nameFilters();
            acceptMode = chooser->acceptMode();
            fileMode = chooser->fileMode();
            chooser->reject();
        }
    });
    partsOf(widget).open->click();

    QCOMPARE(driver.count(), 1);
    QCOMPARE(title, QStringLiteral("Open image..."));
    // Every format the toolkit's image reader reads, GIF and ICO among them.
    QCOMPARE(filters.size(), 1);
    QVERIFY2(filters.at(0).startsWith(QLatin1String("Image files (*.")), qPrintable(filters.at(0)));
    // These six are required whatever the reader reports; its own list is added to them, and a
    // format named twice is merely checked twice.
    QStringList formats{"bmp", "gif", "ico", "jpeg", "jpg", "png"};
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        formats << QString::fromLatin1(format).toLower();
    // The first pattern in the filter follows the bracket and the later ones a space, so "bmp" may
    // appear as "(*.bmp" or as " *.bmp".
    for (const QString& format : formats)
        QVERIFY2(filters.at(0).contains(QStringLiteral(" *.%1").arg(format))
                     || filters.at(0).contains(QStringLiteral("(*.%1").arg(format)),
                 qPrintable(format + QStringLiteral(" missing from ") + filters.at(0)));
    QCOMPARE(acceptMode, QFileDialog::AcceptOpen);
    QCOMPARE(fileMode, QFileDialog::ExistingFile);
    // One chooser per opening, gone as soon as it is closed.
    QVERIFY(opened.isNull());
}

void TestLabelFile::chooserStartFolder_data()
{
    QTest::addColumn<QString>("picture");
    QTest::addColumn<bool>("picturesFolder");
    QTest::addColumn<QString>("expected");

    // The temporary folder has no name until the test runs, so the rows use placeholders that the
    // test fills in.
    QTest::newRow("the picture's folder") << "<dir>/album/p.png" << true << "<dir>/album";
    // Nothing creates "gone", so the picture's path names a folder that does not exist.
    QTest::newRow("picture's folder gone") << "<dir>/gone/p.png" << true << "<pictures>";
    QTest::newRow("no picture") << QString() << true << "<pictures>";
    QTest::newRow("no picture, no pictures folder") << QString() << false << "<home>";
}

// Where the chooser opens: the current picture's folder, else the user's
// pictures folder, else home.
void TestLabelFile::chooserStartFolder()
{
    QFETCH(QString, picture);
    QFETCH(bool, picturesFolder);
    QFETCH(QString, expected);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("album"))));
    makeFile(dir, QStringLiteral("album/p.png"));
    const QString pictures = QDir(testsupport::homeDirectory()).filePath(QStringLiteral("Pictures"));
    // The folder made or removed below must be the one the toolkit reports as the pictures
    // location, or the expected results would say nothing about it.
    QVERIFY(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation) == pictures);
    // The rows share one home folder, so each sets the state it needs and does not rely on what an
    // earlier row left. Removing a folder that is already absent also succeeds.
    if (picturesFolder)
        QVERIFY(QDir().mkpath(pictures));
    else
        QVERIFY(QDir(pictures).removeRecursively());
    const auto resolve = [&](QString text) {
        // The text is taken by value, so the replacements change a copy; an empty picture name
        // stays empty.
        return text.replace(QLatin1String("<dir>"), dir.path())
            .replace(QLatin1String("<pictures>"), pictures)
            .replace(QLatin1String("<home>"), testsupport::homeDirectory());
    };
    // Never the working folder, unless it is the picture's.
    QVERIFY(QDir::setCurrent(dir.filePath(QStringLiteral("album"))));

    QtWidgetLabelFile widget(resolve(picture), nullptr);
    QString opened;
    ModalDriver driver([&](QWidget* dialog) {
        if (auto* chooser = qobject_cast<QtDialogFileOpen*>(dialog)) {
            opened = chooser->directory().absolutePath();
            chooser->reject();
        }
    });
    partsOf(widget).open->click();
    // The working folder leaves the temporary directory before that is deleted, as some platforms
    // refuse to remove a folder in use. It comes before the comparisons because a failing one
    // returns at once.
    QDir::setCurrent(QDir::tempPath());
    QCOMPARE(driver.count(), 1);
    // Both sides are resolved through symbolic links, since the temporary folder may be reached by
    // more than one path.
    QCOMPARE(QFileInfo(opened).canonicalFilePath(), QFileInfo(resolve(expected)).canonicalFilePath());
}

void TestLabelFile::chooseFile_data()
{
    QTest::addColumn<QString>("relative");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("elided");
    // Read only for rows that are shortened: tells whether the file's own name is still complete.
    QTest::addColumn<bool>("ownNameWhole");

    const QString longName = QStringLiteral("a picture with a very long name that cannot fit the label.png");
    // Two buttons of 30 pixels leave the label at most 180 of the 240.
    QTest::newRow("long name, narrow label") << longName << 240 << true << false;
    QTest::newRow("deep folders, short name") << QStringLiteral("a folder with a long name/and another one/p.png")
                                              << 240 << true << true;
    QTest::newRow("short name, wide label") << QStringLiteral("p.png") << 1600 << false << true;
    // The name of this one runs through a directory "<b>x<" to "b>.png".
    QTest::newRow("markup in the path") << QStringLiteral("<b>x</b>.png") << 1600 << false << true;
}

// The label shows the chosen name shortened in the middle to its width; the
// signal carries the whole name.
void TestLabelFile::chooseFile()
{
    QFETCH(QString, relative);
    QFETCH(int, width);
    QFETCH(bool, elided);
    QFETCH(bool, ownNameWhole);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString filename = makeFile(dir, relative);
    QVERIFY(QFileInfo::exists(filename));

    QtWidgetLabelFile widget(QString(), nullptr);
    widget.setFixedWidth(width);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    const Parts parts = partsOf(widget);
    const int labelWidth = parts.label->width();

    QSignalSpy spy(&widget, &QtWidgetLabelFile::fileChanged);
    QVERIFY(spy.isValid());
    QString chosen;
    ModalDriver driver([&](QWidget* dialog) {
        if (auto* chooser = qobject_cast<QtDialogFileOpen*>(dialog)) {
            testsupport::chooseFile(chooser, filename);
            // Through the QDialog interface, where accept() is public; the
            // file chooser's own accept() checks the typed name.
            static_cast<QDialog*>(chooser)->accept();
            chosen = chooser->filename();
        }
    });
    QTest::mouseClick(parts.open, Qt::LeftButton);

    QCOMPARE(driver.count(), 1);
    QCOMPARE(chosen, filename);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toString(), filename);

    QCOMPARE(parts.label->text(), filename);
    const QString shown = parts.label->shownText();
    const QFontMetrics metrics(parts.label->font());
    QVERIFY(metrics.horizontalAdvance(shown) <= labelWidth);
    QCOMPARE(shown.contains(kEllipsis), elided);
    if (elided) {
        // Both ends of the name survive; the middle gives way.
        QVERIFY(shown != filename);
        QVERIFY(filename.startsWith(shown.section(kEllipsis, 0, 0)));
        QVERIFY(filename.endsWith(shown.section(kEllipsis, 1)));
        QVERIFY(shown.endsWith(QStringLiteral(".png")));
        QCOMPARE(shown.endsWith(QLatin1Char('/') + QFileInfo(filename).fileName()), ownNameWhole);
    } else {
        QCOMPARE(shown, filename);
    }
    QCOMPARE(parts.label->textFormat(), Qt::PlainText);
}

void TestLabelFile::cancelChangesNothing()
{
    // The path need not exist: the label shows the name it is given.
    const QString initial = QStringLiteral("/pictures/current.png");
    QtWidgetLabelFile widget(initial, nullptr);
    QSignalSpy spy(&widget, &QtWidgetLabelFile::fileChanged);
    ModalDriver driver([](QWidget* dialog) {
        if (auto* chooser = qobject_cast<QtDialogFileOpen*>(dialog))
            chooser->reject();
    });
    partsOf(widget).open->click();

    QCOMPARE(driver.count(), 1);
    // Cancelling must not emit the signal, not even with the old name.
    QCOMPARE(spy.count(), 0);
    QCOMPARE(partsOf(widget).label->text(), initial);
}

void TestLabelFile::removeAlwaysReportsEmptyName_data()
{
    QTest::addColumn<QString>("initial");
    QTest::newRow("with a name") << QStringLiteral("/pictures/current.png");
    QTest::newRow("already empty") << QString();
}

void TestLabelFile::removeAlwaysReportsEmptyName()
{
    QFETCH(QString, initial);

    QtWidgetLabelFile widget(initial, nullptr);
    QSignalSpy spy(&widget, &QtWidgetLabelFile::fileChanged);
    const Parts parts = partsOf(widget);
    // Does nothing but count: removing a picture must not open any dialog.
    ModalDriver driver([](QWidget*) {});
    // The second click finds the name already empty and must still emit the signal, hence two
    // signals in both rows.
    for (int i = 0; i < 2; ++i)
        QTest::mouseClick(parts.remove, Qt::LeftButton);

    QCOMPARE(driver.count(), 0);
    QCOMPARE(spy.count(), 2);
    for (const QList<QVariant>& arguments : spy)
        QVERIFY(arguments.at(0).toString().isEmpty());
    QVERIFY(parts.label->text().isEmpty());
}

VESPERA_TEST_MAIN(TestLabelFile)
#include "tst_labelfile.moc"

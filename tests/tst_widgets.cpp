// The dialog base, the link label, and what every custom widget shares:
// object names and signal declarations.
#include "support/testmain.h"

#include "ui/qtdialog.h"
#include "ui/qtdialogfileopen.h"
#include "ui/qtframeseparator.h"
#include "ui/qtlabelhttp.h"
#include "ui/qtpushbuttoncolor.h"
#include "ui/qtpushbuttonfont.h"
#include "ui/qtwidgetlabelfile.h"

#include <QDesktopServices>
#include <QMetaMethod>
#include <QSignalSpy>
#include <QUrl>

#include <memory>

// Checks the custom widgets from outside, through their meta-objects, window flags, text and
// reactions to simulated keys and clicks. Functions ending in _data fill a table whose rows Qt
// Test feeds one by one to the function named without that ending, which reads the columns back
// with QFETCH by name and type. The tests keep no common state, so any of them can run alone. This
// macro lets a meta-object pointer be stored in such a table.
Q_DECLARE_METATYPE(const QMetaObject*)

namespace {

// Stands in for the desktop's web-link handler.
class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> urls;

public slots:
    // QDesktopServices looks this up by the name "open" at run time, so it must stay invokable
    // with one QUrl; renaming it gives no compile error.
    void open(const QUrl& url) { urls.append(url); }
};

} // namespace

class TestWidgets : public QObject
{
    Q_OBJECT

private slots:
    void objectNames();
    void declarations_data();
    void declarations();
    void dialogHasNoTitleBarButtons();
    void dialogEscapeRejects();
    void linkLabelText_data();
    void linkLabelText();
    void linkLabelClickOpensDesktopHandler();
};

void TestWidgets::objectNames()
{
    QWidget parent;
    // The parent owns these and deletes them when it leaves scope, also when a failing QCOMPARE
    // returns early from the loop.
    const QList<QObject*> objects = {
        new QtDialog(&parent),
        new QtFrameSeparator(&parent),
        new QtLabelHttp(QStringLiteral("https://example.org/"), QStringLiteral("Example"), &parent),
        new QtPushButtonColor(Qt::red, &parent),
        new QtPushButtonFont(QFont(), &parent),
        new QtWidgetLabelFile(QString(), &parent),
        new QtDialogFileOpen(&parent),
    };
    // metaObject() is virtual, so each object is compared with its most derived class that has
    // Q_OBJECT; a class without that macro would report its base's name.
    for (QObject* object : objects)
        QCOMPARE(object->objectName(), QString::fromLatin1(object->metaObject()->className()));
}

// Each custom widget adds at most one method to its meta-object: its change
// signal, with the parameter name that callers see.
void TestWidgets::declarations_data()
{
    QTest::addColumn<const QMetaObject*>("meta");
    QTest::addColumn<QByteArray>("signature");
    QTest::addColumn<QByteArray>("parameter");

    QTest::newRow("QtDialog") << &QtDialog::staticMetaObject << QByteArray() << QByteArray();
    QTest::newRow("QtFrameSeparator") << &QtFrameSeparator::staticMetaObject << QByteArray() << QByteArray();
    QTest::newRow("QtLabelHttp") << &QtLabelHttp::staticMetaObject << QByteArray() << QByteArray();
    QTest::newRow("QtDialogFileOpen") << &QtDialogFileOpen::staticMetaObject << QByteArray() << QByteArray();
    QTest::newRow("QtPushButtonColor") << &QtPushButtonColor::staticMetaObject << QByteArray("colorChanged(QColor)")
                                       << QByteArray("_cPushButtonColor");
    QTest::newRow("QtPushButtonFont") << &QtPushButtonFont::staticMetaObject << QByteArray("fontChanged(QFont)")
                                      << QByteArray("_cPushButtonFont");
    QTest::newRow("QtWidgetLabelFile") << &QtWidgetLabelFile::staticMetaObject << QByteArray("fileChanged(QString)")
                                       << QByteArray("_sFilename");
}

void TestWidgets::declarations()
{
    QFETCH(const QMetaObject*, meta);
    QFETCH(QByteArray, signature);
    QFETCH(QByteArray, parameter);

    // propertyCount() includes inherited properties and propertyOffset() is the number of
    // inherited ones, so equal values mean that the class declares none itself. Methods are
    // counted the same way below.
    QCOMPARE(meta->propertyCount(), meta->propertyOffset());
    if (signature.isEmpty()) {
        QCOMPARE(meta->methodCount(), meta->methodOffset());
        return;
    }
    QCOMPARE(meta->methodCount(), meta->methodOffset() + 1);
    // A class's own methods are numbered after the inherited ones: with 40 inherited, the first
    // own method has index 40 and the count is 41.
    const QMetaMethod method = meta->method(meta->methodOffset());
    QCOMPARE(method.methodType(), QMetaMethod::Signal);
    QCOMPARE(method.methodSignature(), signature);
    QCOMPARE(method.parameterNames(), QList<QByteArray>{parameter});
}

void TestWidgets::dialogHasNoTitleBarButtons()
{
    QtDialog dialog(nullptr);
    const Qt::WindowFlags flags = dialog.windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowTitleHint));
    // With this hint set Qt leaves out the default title bar decorations, so the wanted ones have
    // to be named: the title is, the buttons below are not.
    QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
    for (const Qt::WindowType button : {Qt::WindowSystemMenuHint, Qt::WindowCloseButtonHint,
                                        Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint,
                                        Qt::WindowContextHelpButtonHint}) {
        // The failing source line is the same for the whole loop, so the message names the flag in
        // hex: a close button would show as 8000000.
        QVERIFY2(!flags.testFlag(button), QByteArray::number(int(button), 16).constData());
    }
    // Still a dialog window of its own.
    QCOMPARE(dialog.windowType(), Qt::Dialog);
    QVERIFY(dialog.isWindow());
}

// Without a close button the Escape key is the keyboard's way out.
void TestWidgets::dialogEscapeRejects()
{
    QtDialog dialog(nullptr);
    QSignalSpy rejected(&dialog, &QDialog::rejected);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QCOMPARE(rejected.count(), 1);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(!dialog.isVisible());
}

void TestWidgets::linkLabelText_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("plain") << QStringLiteral("https://example.org/tune") << QStringLiteral("A tune")
                           << QStringLiteral("<a href=\"https://example.org/tune\">A tune</a>");
    // A %-sequence in the address is not taken for the text's placeholder.
    QTest::newRow("percent in url") << QStringLiteral("https://example.org/a%20b%2") << QStringLiteral("Clair de lune")
                                    << QStringLiteral("<a href=\"https://example.org/a%20b%2\">Clair de lune</a>");
    QTest::newRow("percent in text") << QStringLiteral("https://example.org/") << QStringLiteral("100%1 sure")
                                     << QStringLiteral("<a href=\"https://example.org/\">100%1 sure</a>");
}

void TestWidgets::linkLabelText()
{
    QFETCH(QString, url);
    QFETCH(QString, text);
    QFETCH(QString, expected);

    QtLabelHttp label(url, text, nullptr);
    QCOMPARE(label.text(), expected);
    QCOMPARE(label.textFormat(), Qt::RichText);
    QCOMPARE(int(label.textInteractionFlags()), int(Qt::TextBrowserInteraction));
    // Pins the number as well: text selectable by mouse 1, links by mouse 4 and links by keyboard
    // 8 make 13.
    QCOMPARE(int(label.textInteractionFlags()), 13);
    // With this on, QLabel opens a link through QDesktopServices instead of emitting
    // linkActivated; the click test below relies on both.
    QVERIFY(label.openExternalLinks());
    QCOMPARE(label.cursor().shape(), Qt::PointingHandCursor);
}

// A click on the link goes to the desktop's handler for the address; the
// label itself reports nothing.
void TestWidgets::linkLabelClickOpensDesktopHandler()
{
    UrlCatcher catcher;
    // The registration is process-wide and per scheme, so https links opened from here on go to
    // the catcher and no browser starts.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
    const QUrl url(QStringLiteral("https://example.org/page"));
    QtLabelHttp label(url.toString(), QStringLiteral("Example page"), nullptr);
    QSignalSpy activated(&label, &QLabel::linkActivated);
    // At its size hint the label is about as large as its text, so the point 8 pixels in from the
    // left at mid height lies on the link.
    label.resize(label.sizeHint());
    label.show();
    QVERIFY(QTest::qWaitForWindowExposed(&label));

    const QPoint onText(label.contentsRect().left() + 8, label.contentsRect().center().y());
    QTest::mouseClick(&label, Qt::LeftButton, Qt::NoModifier, onText);
    // Unset before the comparisons, because a failing one returns at once and would skip this.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));

    QCOMPARE(catcher.urls, QList<QUrl>{url});
    QCOMPARE(activated.count(), 0);
}

VESPERA_TEST_MAIN(TestWidgets)
#include "tst_widgets.moc"

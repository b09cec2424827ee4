/*
 * Builds the About dialog and reads its widgets back through the form layout, by row number and
 * role. The helpers turn a row into a widget, a label's text or a button, and give null or a
 * marker text where the expected type is absent. Expected machine figures come from Qt's own
 * queries at run time, or from patterns where only the form is fixed. The tests that enter a modal
 * loop queue the closing action first, because the call that opens the loop blocks.
 */
#include "support/testmain.h"

#include "ui/qtdialogabout.h"
#include "ui/qtframeseparator.h"
#include "ui/qtlabelhttp.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QFormLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSysInfo>
#include <QThread>
#include <QTimer>

namespace {

// Rows 0 to 10: credit, separator, six machine rows (2 to 7), separator, build line, button box.
// The tests use fixed row numbers, so a row added to the dialog shifts those as well as this
// count.
constexpr int kRowCount = 11;

QFormLayout* formOf(QDialog* dialog)
{
    return qobject_cast<QFormLayout*>(dialog->layout());
}

// A row with no item in the spanning role gives null, and a qobject_cast of that null in the
// caller stays null. The form itself must not be null.
QWidget* spanning(QFormLayout* form, int row)
{
    QLayoutItem* item = form->itemAt(row, QFormLayout::SpanningRole);
    return item ? item->widget() : nullptr;
}

// The marker stands for a missing item or a widget that is not a QLabel, so a failed comparison
// tells an absent label from an empty one.
QString labelText(QFormLayout* form, int row, QFormLayout::ItemRole role)
{
    QLayoutItem* item = form->itemAt(row, role);
    auto* label = item ? qobject_cast<QLabel*>(item->widget()) : nullptr;
    return label ? label->text() : QStringLiteral("<no label>");
}

QDialogButtonBox* buttonBoxOf(QDialog* dialog)
{
    return qobject_cast<QDialogButtonBox*>(spanning(formOf(dialog), kRowCount - 1));
}

// Searches by role because the button has no text to look for; Close has the reject role, so it is
// passed over.
QPushButton* qtButtonOf(QDialogButtonBox* box)
{
    const QList<QAbstractButton*> actions = box->buttons();
    for (QAbstractButton* button : actions) {
        if (box->buttonRole(button) == QDialogButtonBox::ActionRole)
            return qobject_cast<QPushButton*>(button);
    }
    return nullptr;
}

} // namespace

/// The About dialog built on this machine.
class TestAbout : public QObject
{
    Q_OBJECT

private slots:
    // Runs after each test function and data row, also when a check failed and returned early. The
    // default locale is global to the process, so one set in localeFormats() would otherwise reach
    // the next dialog.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void rowsInOrder();
    void machineRows();
    void localeFormats_data();
    void localeFormats();
    void buttons();
    void closeButtonEndsExec();
    void qtButtonOpensAboutQt();
};

void TestAbout::rowsInOrder()
{
    QtDialogAbout dialog(nullptr);
    QCOMPARE(dialog.objectName(), QStringLiteral("QtDialogAbout"));
    QFormLayout* form = formOf(&dialog);
    QVERIFY(form);
    QCOMPARE(form->rowCount(), kRowCount);
    QCOMPARE(form->sizeConstraint(), QLayout::SetFixedSize);

    auto* credit = qobject_cast<QtLabelHttp*>(spanning(form, 0));
    QVERIFY(credit);
    QCOMPARE(credit->alignment(), Qt::AlignCenter);
    QVERIFY(credit->text().contains(QLatin1String("<a href=")));
    QVERIFY(qobject_cast<QtFrameSeparator*>(spanning(form, 1)));
    QVERIFY(qobject_cast<QtFrameSeparator*>(spanning(form, 8)));

    const QStringList labels = {QStringLiteral("Host name:"), QStringLiteral("Machine ID:"), QStringLiteral("CPU:"),
                                QStringLiteral("Logical processors:"), QStringLiteral("RAM:"), QStringLiteral("System:")};
    for (int i = 0; i < labels.size(); ++i)
        QCOMPARE(labelText(form, 2 + i, QFormLayout::LabelRole), labels.at(i));

    auto* build = qobject_cast<QLabel*>(spanning(form, 9));
    QVERIFY(build);
    QCOMPARE(build->alignment(), Qt::AlignCenter);
    QVERIFY(build->text().startsWith(QLatin1String("Build on ")));
    // This program's own compiler date parses, so the date is there.
    QVERIFY(build->text().size() > QStringLiteral("Build on ").size());
    QVERIFY(buttonBoxOf(&dialog));
}

void TestAbout::machineRows()
{
    QtDialogAbout dialog(nullptr);
    QFormLayout* form = formOf(&dialog);
    QCOMPARE(labelText(form, 2, QFormLayout::FieldRole), QSysInfo::machineHostName());
    QVERIFY(!labelText(form, 2, QFormLayout::FieldRole).isEmpty());
    // The ID may be empty where the platform offers none, so it is compared but, unlike the host
    // name, not required to hold text.
    QCOMPARE(labelText(form, 3, QFormLayout::FieldRole), QString::fromUtf8(QSysInfo::machineUniqueId().constData()));

    // A name, one space, and the clock with two decimals.
    const QString cpu = labelText(form, 4, QFormLayout::FieldRole);
    // A bare "3.40 GHz" fails, because the pattern needs a name and a space before the number.
    QVERIFY2(QRegularExpression(QStringLiteral("^\\S.* \\d+\\.\\d\\d GHz$")).match(cpu).hasMatch(), qPrintable(cpu));
    QCOMPARE(labelText(form, 5, QFormLayout::FieldRole), QString::number(QThread::idealThreadCount()));
    const QString ram = labelText(form, 6, QFormLayout::FieldRole);
    QVERIFY2(QRegularExpression(QStringLiteral("^\\d+\\.\\d\\d GB \\(Usable \\d+\\.\\d\\d GB\\)$")).match(ram).hasMatch(),
             qPrintable(ram));
    QVERIFY2(!ram.startsWith(QLatin1String("0.00")), qPrintable(ram));
    QCOMPARE(labelText(form, 7, QFormLayout::FieldRole), QSysInfo::prettyProductName());
    QVERIFY(!labelText(form, 7, QFormLayout::FieldRole).isEmpty());
}

// German writes a decimal comma and Egyptian Arabic has its own digits, which \d does not match by
// default, so a clock or memory figure that followed the locale would fail the patterns.
void TestAbout::localeFormats_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::newRow("C") << QLocale::c();
    QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany);
    QTest::newRow("Arabic digits") << QLocale(QLocale::Arabic, QLocale::Egypt);
}

void TestAbout::localeFormats()
{
    QFETCH(QLocale, locale);
    QLocale::setDefault(locale);
    QtDialogAbout dialog(nullptr);
    QFormLayout* form = formOf(&dialog);

    // The count and the date follow the default locale of the moment...
    QCOMPARE(labelText(form, 5, QFormLayout::FieldRole), locale.toString(qlonglong(QThread::idealThreadCount())));
    const QString build = labelText(form, 9, QFormLayout::SpanningRole);
    const QString date = build.mid(QStringLiteral("Build on ").size());
    QVERIFY(!date.isEmpty());
    // Parsing the date back needs no fixed expected text, which would change with the day of the
    // build.
    QVERIFY2(locale.toDate(date, QLocale::LongFormat).isValid(), qPrintable(build));
    // ...while the clock and memory figures always use a full stop.
    QVERIFY(labelText(form, 4, QFormLayout::FieldRole).contains(QRegularExpression(QStringLiteral("\\d\\.\\d\\d GHz$"))));
    QVERIFY(labelText(form, 6, QFormLayout::FieldRole).contains(QRegularExpression(QStringLiteral("^\\d+\\.\\d\\d GB"))));
}

void TestAbout::buttons()
{
    QtDialogAbout dialog(nullptr);
    QDialogButtonBox* box = buttonBoxOf(&dialog);
    QVERIFY(box);
    QCOMPARE(box->buttons().size(), 2);
    QPushButton* close = box->button(QDialogButtonBox::Close);
    QVERIFY(close);
    QVERIFY(!close->icon().isNull());

    QPushButton* qt = qtButtonOf(box);
    QVERIFY(qt);
    QVERIFY(qt->text().isEmpty());
    QVERIFY(QFile::exists(QStringLiteral(":/icon/qt.png")));
    QVERIFY(!qt->icon().isNull());
    // An icon can be non-null although its file could not be read; a listed size shows that a
    // picture was loaded.
    QVERIFY(!qt->icon().availableSizes().isEmpty());
}

void TestAbout::closeButtonEndsExec()
{
    QtDialogAbout dialog(nullptr);
    QPushButton* close = buttonBoxOf(&dialog)->button(QDialogButtonBox::Close);
    QVERIFY(close);
    // Queued before exec(), which blocks: the click is delivered once the dialog's own loop runs.
    // Close rejects the dialog, so the result is 0 and not the marker 42.
    QTimer::singleShot(0, close, [close] { close->click(); });
    // Ends the loop with a marker result should the Close button not work.
    QTimer::singleShot(5000, &dialog, [&dialog] { dialog.done(42); });
    QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    QVERIFY(!dialog.isVisible());
}

void TestAbout::qtButtonOpensAboutQt()
{
    QtDialogAbout dialog(nullptr);
    QPushButton* qt = qtButtonOf(buttonBoxOf(&dialog));
    QVERIFY(qt);
    dialog.show();
    QString boxTitle;
    // click() does not return until the box closes, so the inner timer has to be set before it.
    // The title is read before close(), as the box may not outlive that call. boxTitle is captured
    // by reference and stays alive while QTRY_VERIFY below runs the event loop.
    QTimer::singleShot(0, qt, [qt, &boxTitle] {
        // The box runs its own modal loop; close it from inside that loop.
        QTimer::singleShot(0, [&boxTitle] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                boxTitle = box->windowTitle();
                box->close();
            }
        });
        qt->click();
    });
    QTRY_VERIFY(!boxTitle.isEmpty());
    QCOMPARE(boxTitle, QStringLiteral("About Qt"));
}

VESPERA_TEST_MAIN(TestAbout)
#include "tst_about.moc"

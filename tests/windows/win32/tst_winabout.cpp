// Runs on Windows (under Wine in the tests): the About dialog's machine rows
// read the Win32 sources, each compared here with the same fact asked of
// Windows directly.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include "app/qtapplication.h"
#include "platform/systemfacts.h"
#include "ui/qtdialogabout.h"

#include <QFormLayout>
#include <QLabel>
#include <QLocale>
#include <QtTest>

namespace {

QString fieldText(QDialog* dialog, int row)
{
    auto* form = qobject_cast<QFormLayout*>(dialog->layout());
    QLayoutItem* item = form ? form->itemAt(row, QFormLayout::FieldRole) : nullptr;
    auto* label = item ? qobject_cast<QLabel*>(item->widget()) : nullptr;
    return label ? label->text() : QStringLiteral("<no label>");
}

QString spanningText(QDialog* dialog, int row)
{
    auto* form = qobject_cast<QFormLayout*>(dialog->layout());
    QLayoutItem* item = form ? form->itemAt(row, QFormLayout::SpanningRole) : nullptr;
    auto* label = item ? qobject_cast<QLabel*>(item->widget()) : nullptr;
    return label ? label->text() : QStringLiteral("<no label>");
}

QString computerName()
{
    wchar_t name[256];
    DWORD size = 256;
    if (!GetComputerNameExW(ComputerNameDnsHostname, name, &size))
        return QString();
    return QString::fromWCharArray(name, int(size));
}

DWORD processorMhzFromRegistry()
{
    DWORD mhz = 0;
    DWORD size = sizeof(mhz);
    RegGetValueW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0", L"~MHz",
                 RRF_RT_REG_DWORD, nullptr, &mhz, &size);
    return mhz;
}

// The processor's name as Windows keeps it, read from the processor itself at start.
QString processorNameFromRegistry()
{
    wchar_t name[256] = {};
    DWORD size = sizeof(name);
    if (RegGetValueW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0",
                     L"ProcessorNameString", RRF_RT_REG_SZ, nullptr, name, &size) != ERROR_SUCCESS)
        return QString();
    return QString::fromWCharArray(name).simplified();
}

} // namespace

/// The About dialog on Windows.
class TestWinAbout : public QObject
{
    Q_OBJECT

private slots:
    void machineRows();
};

void TestWinAbout::machineRows()
{
    QtDialogAbout dialog(nullptr);

    QCOMPARE(fieldText(&dialog, 2).toLower(), computerName().toLower());

    // The name is the processor's own, as Windows lists it (a virtual
    // machine's kernel may list another); the speed is the registry's ~MHz as
    // GHz rounded to two decimals.
    const QString name = processorNameFromRegistry();
    QVERIFY(!name.isEmpty());
    const DWORD mhz = processorMhzFromRegistry();
    QVERIFY(mhz > 0);
    QCOMPARE(fieldText(&dialog, 4), QStringLiteral("%1 %2 GHz").arg(name, QString::number(mhz / 1000.0, 'f', 2)));

    SYSTEM_INFO system;
    GetNativeSystemInfo(&system);
    QCOMPARE(fieldText(&dialog, 5), QString::number(system.dwNumberOfProcessors));

    ULONGLONG installedKib = 0;
    QVERIFY(GetPhysicallyInstalledSystemMemory(&installedKib));
    MEMORYSTATUSEX memory = {};
    memory.dwLength = sizeof(memory);
    QVERIFY(GlobalMemoryStatusEx(&memory));
    QCOMPARE(fieldText(&dialog, 6), platform::memoryText(installedKib, memory.ullTotalPhys));
    QVERIFY2(!fieldText(&dialog, 6).startsWith(QLatin1String("0.00")), qPrintable(fieldText(&dialog, 6)));

    QVERIFY2(fieldText(&dialog, 7).startsWith(QLatin1String("Windows")), qPrintable(fieldText(&dialog, 7)));
    const QString build = spanningText(&dialog, 9);
    QVERIFY2(build.startsWith(QLatin1String("Build on ")) && build.size() > 12, qPrintable(build));
    QCOMPARE(build, QStringLiteral("Build on %1").arg(platform::buildDateText(QLatin1String(__DATE__), QLocale())));
}

int main(int argc, char** argv)
{
    // No window is shown: the test needs no desktop.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QtApplication app(argc, argv);
    TestWinAbout test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_winabout.moc"

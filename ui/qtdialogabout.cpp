/*
 * Reads facts about the machine and the build from Qt and the platform functions and puts each
 * straight into a label, so nothing is refreshed while the dialog is open. The constructor
 * registers the icon resource, makes the widgets and then adds them to a form, where the order of
 * the addRow() calls is the order on screen. The settings dialog runs it with exec() and deletes
 * it afterwards.
 */
#include "ui/qtdialogabout.h"

#include "platform/systemfacts.h"
#include "platform/systeminfo.h"
#include "ui/qtframeseparator.h"
#include "ui/qtlabelhttp.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QSysInfo>
#include <QThread>

namespace {

// The compiler's date of this file's build, e.g. "Mar  5 2024".
const char* const kBuildDate = __DATE__;

} // namespace

// The icons are compiled into the static core library, whose resource object
// the linker keeps only when something refers to it; registering twice is harmless.
static void initResources()
{
    // The macro declares a global function, so it must be expanded outside any namespace; inside
    // the unnamed one above it would not link.
    Q_INIT_RESOURCE(vespera);
}

QtDialogAbout::QtDialogAbout(QWidget* parent)
    : QtDialog(parent)
    , locale()
{
    setObjectName(QStringLiteral("QtDialogAbout"));
    setWindowTitle(QStringLiteral("About Vespera " VESPERA_VERSION));
    // This has to come before the first ":/" path is used below, or the icon would not be found.
    initResources();

    auto* credit = new QtLabelHttp(QString::fromUtf8(VESPERA_CREDIT_URL), QString::fromUtf8(VESPERA_CREDIT_TEXT), this);
    credit->setAlignment(Qt::AlignCenter);
    auto* separatorTop = new QtFrameSeparator(this);

    auto* hostName = new QLabel(QSysInfo::machineHostName(), this);
    // The char pointer makes the text stop at the first zero byte.
    auto* machineId = new QLabel(QString::fromUtf8(QSysInfo::machineUniqueId().constData()), this);
    auto* processor = new QLabel(
        QStringLiteral("%1 %2").arg(platform::processorName(), platform::speedText(platform::processorMhz())), this);
    // The cast selects the integer overload of toString(), which adds the locale's digit grouping.
    auto* processorCount = new QLabel(locale.toString(static_cast<qlonglong>(QThread::idealThreadCount())), this);
    auto* memory =
        new QLabel(platform::memoryText(platform::installedMemoryKib(), platform::usableMemoryBytes()), this);
    auto* system = new QLabel(QSysInfo::prettyProductName(), this);
    auto* separatorBottom = new QtFrameSeparator(this);

    // The width of 0 means no padding, so the fill character has no effect.
    auto* build = new QLabel(
        QStringLiteral("Build on %1").arg(platform::buildDateText(QLatin1String(kBuildDate), locale), 0, QLatin1Char(' ')),
        this);
    build->setAlignment(Qt::AlignCenter);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* closeButton = buttons->addButton(QDialogButtonBox::Close);
    closeButton->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    // Closing a shown QDialog rejects it, which also ends the caller's exec().
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
    auto* qtButton = new QPushButton(buttons);
    qtButton->setIcon(QIcon(QStringLiteral(":/icon/qt.png")));
    // ActionRole neither accepts nor rejects, so the dialog stays open behind the toolkit's box.
    buttons->addButton(qtButton, QDialogButtonBox::ActionRole);
    connect(qtButton, &QPushButton::clicked, this, [] { QApplication::aboutQt(); });

    auto* form = new QFormLayout(this);
    // The dialog takes exactly the size its rows need, and the user cannot resize it.
    form->setSizeConstraint(QLayout::SetFixedSize);
    form->addRow(credit);
    form->addRow(separatorTop);
    form->addRow(QStringLiteral("Host name:"), hostName);
    form->addRow(QStringLiteral("Machine ID:"), machineId);
    form->addRow(QStringLiteral("CPU:"), processor);
    form->addRow(QStringLiteral("Logical processors:"), processorCount);
    form->addRow(QStringLiteral("RAM:"), memory);
    form->addRow(QStringLiteral("System:"), system);
    form->addRow(separatorBottom);
    form->addRow(build);
    form->addRow(buttons);
}

QtDialogAbout::~QtDialogAbout() = default;

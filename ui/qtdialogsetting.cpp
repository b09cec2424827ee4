/*
 * Builds one control per setting, each filled from QtApplication and then connected to the
 * matching setter there, so a change takes effect at once and there is nothing to cancel. The
 * preview clock is handed to the application at the start; no control talks to it directly. Small
 * helpers make the colour buttons, pattern fields and rows; controls made without a parent get
 * theirs when a row takes them in. The form and the tab order come last, as they need every
 * control. Closing the dialog does not save: the destructor does.
 */
#include "ui/qtdialogsetting.h"

#include "app/qtapplication.h"
#include "clock/facetable.h"
#include "clock/qtclock.h"
#include "clock/settingstable.h"
#include "ui/formathelp.h"
#include "ui/qtdialogabout.h"
#include "ui/qtdialogpatterns.h"
#include "ui/qtframeseparator.h"
#include "ui/qthint.h"
#include "ui/qtlabelhttp.h"
#include "ui/qtpushbuttoncolor.h"
#include "ui/qtpushbuttonfont.h"
#include "ui/qtwidgetlabelfile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

#ifndef VESPERA_TUNE_URL
// A build may define its own link; it must be a string literal, because it is passed to
// QStringLiteral.
#define VESPERA_TUNE_URL "https://en.wikipedia.org/wiki/Clair_de_lune_(Debussy)"
#endif

namespace {

// Lays the given widgets side by side in a plain row widget without margins.
QWidget* row(QWidget* parent, std::initializer_list<QWidget*> widgets)
{
    auto* container = new QWidget(parent);
    auto* layout = new QHBoxLayout(container);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget* widget : widgets) {
        // The row becomes the owner here. Children are kept in the order they are added, which the
        // tab order at the end of the constructor reads back.
        widget->setParent(container);
        layout->addWidget(widget);
    }
    return container;
}

// A colour button; the tool tip is the word the button has always shown, the
// name and the description what a screen reader says.
QtPushButtonColor* colorButton(const QColor& color, const QString& name, const QString& toolTip,
                               const QString& description, void (QtApplication::*setter)(const QColor&))
{
    auto* button = new QtPushButtonColor(color, nullptr);
    button->setAccessibleName(name);
    // This must precede attach(), which copies the tool tip into an empty description; afterwards,
    // an empty description would wipe that copy out.
    button->setAccessibleDescription(description);
    QtHint::attach(button, toolTip);
    // The setter is a member pointer called on the application current at that moment, so one
    // helper serves all the colours. The connection ends with the button.
    QObject::connect(button, &QtPushButtonColor::colorChanged,
                     [setter](const QColor& color) { (QtApplication::instance()->*setter)(color); });
    return button;
}

// A pattern field whose tool tip is the table of expressions, or where that
// does not fit beside the field, a pointer to the help button.
QLineEdit* formatField(const QString& text, const QString& name, const QString& toolTip,
                       void (QtApplication::*setter)(const QString&))
{
    auto* field = new QLineEdit(text, nullptr);
    field->setAccessibleName(name);
    field->setAlignment(Qt::AlignCenter);
    // A longer pattern would not be used: the clock falls back to the default for it.
    field->setMaxLength(settingstable::kMaxPatternLength);
    // The second text is shown when the table would cover the field. For "Date format" it begins
    // "The date format; the ? button". As no description is set, attach() also gives screen
    // readers the whole table.
    QtHint::attach(field, toolTip,
                   QStringLiteral("The %1; the ? button beside the fields lists every expression")
                       .arg(name.toLower()));
    // textChanged fires at each keystroke, so the setter also receives half-typed patterns.
    QObject::connect(field, &QLineEdit::textChanged,
                     [setter](const QString& text) { (QtApplication::instance()->*setter)(text); });
    return field;
}

} // namespace

QtDialogSetting::QtDialogSetting(QWidget* parent)
    : QtDialog(parent)
{
    setObjectName(QStringLiteral("QtDialogSetting"));
    QtApplication* app = QtApplication::instance();

    // Empty window flags ask for an ordinary child widget instead of a window of its own.
    m_clock = new QtClock(this, Qt::WindowFlags());
    app->showSettingsIn(m_clock);

    // Every connection is made after its control holds its initial value,
    // so building the dialog calls no setter.
    QWidget* colors = row(
        this, {colorButton(app->colorBackground(), QStringLiteral("Background colour"), QStringLiteral("Background"),
                           QStringLiteral("The colour behind the clock, and around or instead of the picture"),
                           &QtApplication::setColorBackground),
               colorButton(app->colorValue1(), QStringLiteral("Colour 1"), QStringLiteral("Value1"),
                           QStringLiteral("The first colour of the faces: rods, outlines and marks"),
                           &QtApplication::setColorValue1),
               colorButton(app->colorValue2(), QStringLiteral("Colour 2"), QStringLiteral("Value2"),
                           QStringLiteral("The second colour of the faces: beads, fills and hands"),
                           &QtApplication::setColorValue2)});

    auto* file = new QtWidgetLabelFile(app->filenameImage(), nullptr);
    connect(file, &QtWidgetLabelFile::fileChanged, [](const QString& name) {
        QtApplication::instance()->setFilenameImage(name);
    });
    auto* imageMode = new QComboBox(nullptr);
    // The index itself is the setting: Fit is 0, Full 1 and Mosaic 2. Reordering these items or
    // inserting one before the end would change what a saved value means.
    imageMode->addItem(QStringLiteral("Fit"));
    imageMode->addItem(QStringLiteral("Full"));
    imageMode->addItem(QStringLiteral("Mosaic"));
    imageMode->setCurrentIndex(app->imageMode());
    imageMode->setAccessibleName(QStringLiteral("Picture layout"));
    QtHint::attach(imageMode, QStringLiteral("Fit: the whole picture, as large as it fits; Full: stretched over the "
                                             "whole screen; Mosaic: tiled at its own size"));
    // QOverload picks the int signal, since Qt 5 also has one of the same name that passes the
    // text.
    connect(imageMode, QOverload<int>::of(&QComboBox::currentIndexChanged),
            [](int index) { QtApplication::instance()->setImageMode(index); });
    QWidget* image = row(this, {file, imageMode});

    auto* mode = new QComboBox(this);
    // The face's mode travels as item data, so unlike the picture layout the list can be reordered
    // without changing the setting.
    for (const facetable::Face& face : facetable::faces())
        mode->addItem(face.name, face.mode);
    // findData() returns -1 for a mode not in the table, which leaves the box with nothing
    // selected.
    mode->setCurrentIndex(mode->findData(app->mode()));
    mode->setAccessibleName(QStringLiteral("Clock face"));
    QtHint::attach(mode, QStringLiteral("How the clock shows the date and time"));
    // The captured box is also the sender, so the pointer is valid whenever the lambda runs.
    connect(mode, QOverload<int>::of(&QComboBox::currentIndexChanged), [mode](int index) {
        QtApplication::instance()->setMode(mode->itemData(index).toInt());
    });

    auto* font = new QtPushButtonFont(app->fontText(), nullptr);
    font->setAccessibleName(QStringLiteral("Text font"));
    QtHint::attach(font, QStringLiteral("The font of all text; a line that would not fit its place is drawn smaller"));
    connect(font, &QtPushButtonFont::fontChanged, [](const QFont& value) {
        QtApplication::instance()->setFontText(value);
    });
    // The empty description is deliberate input for attach(), which then uses the tool tip for it.
    auto* textColor = colorButton(app->colorText(), QStringLiteral("Text colour"),
                                  QStringLiteral("The colour of all text"), QString(), &QtApplication::setColorText);
    QWidget* text = row(this, {textColor, font});

    auto* date = formatField(app->dateFormat(), QStringLiteral("Date format"), formathelp::dateToolTip(),
                             &QtApplication::setDateFormat);
    auto* time = formatField(app->timeFormat(), QStringLiteral("Time format"), formathelp::timeToolTip(),
                             &QtApplication::setTimeFormat);
    auto* patterns = new QToolButton(nullptr);
    patterns->setText(QStringLiteral("?"));
    patterns->setAccessibleName(QStringLiteral("Date and time patterns"));
    QtHint::attach(patterns, QStringLiteral("Every expression of the date and time patterns, in a window of its own"));
    QWidget* formats = row(this, {date, time, patterns});
    // The help window is a child of this dialog and is destroyed with it. Later clicks find the
    // same object, closed or still open, and place it again. Both rectangles are in screen
    // coordinates: frameGeometry() already is, while the row has to be mapped.
    connect(patterns, &QToolButton::clicked, this, [this, formats] {
        if (!m_patterns)
            m_patterns = new QtDialogPatterns(this);
        m_patterns->showBeside(frameGeometry(), QRect(formats->mapToGlobal(QPoint(0, 0)), formats->size()));
    });

    auto* separator = new QtFrameSeparator(this);

    auto* manualClose = new QCheckBox(QStringLiteral("Manual close (ALT+F4)"), this);
    manualClose->setChecked(app->manualClose());
    QtHint::attach(manualClose, QStringLiteral("Only ALT+F4, the window system's request to close, ends the "
                                               "full-screen clock; keys, clicks and mouse moves do not"));
    // clicked comes from the user's action and not from setChecked(), so setting the box from code
    // would not reach the setter; toggled would report both.
    connect(manualClose, &QAbstractButton::clicked, [](bool checked) {
        QtApplication::instance()->setManualClose(checked);
    });
    auto* textShadow = new QCheckBox(QStringLiteral("Shadow behind text"), this);
    QtHint::attach(textShadow, QStringLiteral("A soft black or white edge around the text, whichever stands out "
                                              "from its colour, so that it stays readable over any picture"));
    textShadow->setChecked(app->textShadow());
    connect(textShadow, &QAbstractButton::clicked, [](bool checked) {
        QtApplication::instance()->setTextShadow(checked);
    });

    auto* drift = new QCheckBox(QStringLiteral("Move the clock slowly to protect the screen"), this);
    QtHint::attach(drift, QStringLiteral("Moves the clock by a pixel or so each minute along a path that comes back "
                                         "around once a day, so that no part of an OLED or plasma screen shows the "
                                         "same picture for hours"));
    drift->setChecked(app->drift());
    connect(drift, &QAbstractButton::clicked, [](bool checked) { QtApplication::instance()->setDrift(checked); });
    auto* screens = new QComboBox(this);
    // The stored value is the item data, not the position in the list.
    screens->addItem(QStringLiteral("every monitor"), Settings::kEveryScreen);
    screens->addItem(QStringLiteral("main monitor only"), Settings::kPrimaryScreen);
    screens->setAccessibleName(QStringLiteral("Monitors"));
    QtHint::attach(screens, QStringLiteral("Which monitors show the clock in full screen; the others show the "
                                           "background colour"));
    screens->setCurrentIndex(screens->findData(app->screens()));
    connect(screens, QOverload<int>::of(&QComboBox::currentIndexChanged), [screens](int index) {
        QtApplication::instance()->setScreens(screens->itemData(index).toInt());
    });

    // The four notes are given by code point, so the encoding of the source does not matter. One
    // arg() call fills all the places.
    const QString tune = QStringLiteral("%1 %2 Recommended tune %3 %4")
                             .arg(QString(QChar(0x2669)), QString(QChar(0x266A)), QString(QChar(0x266B)),
                                  QString(QChar(0x266C)));
    auto* tuneLink = new QtLabelHttp(QStringLiteral(VESPERA_TUNE_URL), tune, this);
    tuneLink->setAlignment(Qt::AlignCenter);

    auto* buttons = new QDialogButtonBox(this);
    auto* about = new QPushButton(QApplication::style()->standardIcon(QStyle::SP_FileDialogInfoView),
                                  QStringLiteral("About..."), buttons);
    // The role only places the button; opening the box is left to the connection below.
    buttons->addButton(about, QDialogButtonBox::ActionRole);
    connect(about, &QPushButton::clicked, this, [this]() {
        // exec() returns when the box is closed. Without the delete each opening would leave
        // another hidden child until this dialog goes.
        auto* dialog = new QtDialogAbout(this);
        dialog->exec();
        delete dialog;
    });
    QPushButton* close = buttons->addButton(QDialogButtonBox::Close);
    close->setIcon(QApplication::style()->standardIcon(QStyle::SP_DialogCloseButton));
    // Closing hides the dialog; the settings are written when its owner destroys it.
    connect(close, &QPushButton::clicked, this, &QWidget::close);

    auto* form = new QFormLayout(this);
    // The dialog follows the size its rows ask for, so it adapts if a control such as the font
    // button needs more room.
    form->setSizeConstraint(QLayout::SetFixedSize);
    // A row added without a label spans both columns.
    form->addRow(m_clock);
    form->addRow(QStringLiteral("Color:"), colors);
    form->addRow(QStringLiteral("Image:"), image);
    form->addRow(QStringLiteral("Mode:"), mode);
    form->addRow(QStringLiteral("Text:"), text);
    // A label with a buddy reads "&" as a mnemonic and would show "Date _time";
    // this one has none, so the ampersand shows as written.
    form->addRow(new QLabel(QStringLiteral("Date & time format:"), this), formats);
    form->addRow(separator);
    form->addRow(manualClose);
    form->addRow(textShadow);
    form->addRow(drift);
    form->addRow(QStringLiteral("Monitors:"), screens);
    form->addRow(tuneLink);
    form->addRow(buttons);

    // Tab goes through the controls row by row, left to right.
    QList<QWidget*> order = colors->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    // The file widget's own push buttons are the tab stops here, not the widget around them.
    for (QPushButton* button : file->findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly))
        order << button;
    // A new control has to be added here as well, or its place in the tab order is left to chance
    // of creation.
    order << imageMode << mode << textColor << font << date << time << patterns << manualClose
          << textShadow << drift << screens << tuneLink << about << close;
    // Each call puts the second widget right after the first, so the pairs must run from front to
    // back: 0 and 1, then 1 and 2. Both must be in the same window, which holds once the rows have
    // their parents.
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order.at(i - 1), order.at(i));
}

QtDialogSetting::~QtDialogSetting()
{
    // The application object may already be gone when the dialog is destroyed; nothing is saved
    // then.
    if (QtApplication* app = QtApplication::instance())
        app->saveSettings();
}

/*
 * Builds the twelve APRS setting tabs and keeps them in step with the settings block of the radio
 * image. The binder makes the controls by name and ties them to the block, while SettingsForm lays
 * them out with captions and notes. The constructor creates the sheets first, then adapts masks
 * and item texts to the decimal separator, and last mirrors the block into the controls. Two
 * labels, the symbol's meaning and the position limit's unit, depend on other settings, so this
 * class works them out itself each time Mirror runs.
 */
#include "AprsSettingsPage.h"

#include "AprsSymbols.h"
#include "EntryMasks.h"
#include "SettingsBinder.h"
#include "SettingsForm.h"
#include "WrappingTabBar.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

namespace quarn {

// Tabs appear in the order of the Sheet calls below, since Sheet appends. The control names double
// as field names of the settings block: BuildIcon makes TableComboBox under the same name that
// ShowSymbolMeaning looks up with FieldIndex. Renaming a control therefore means renaming its
// field and each lookup.
AprsSettingsPage::AprsSettingsPage(RadioImage &image, QWidget *parent)
    : QWidget(parent), image_(image), binder_(new SettingsBinder(image.AprsSettings, this)) {
    setObjectName("APRSSheet");
    pageControl3_ = new QTabWidget(this);
    pageControl3_->setObjectName("PageControl3");

    // Pages holding one labelled control.
    auto single = [this](const char *name, const QString &caption, const char *control,
                         const char *labelName, const QString &note, int chars = 0) {
        // The caption serves twice, as the tab's text and as the label of the control on the page.
        QWidget *sheet = Sheet(name, caption);
        SettingsForm form(sheet, binder_);
        form.Setting(control, caption, labelName, note, chars);
        return sheet;
    };
    // Pages holding one control that carries its caption.
    auto captioned = [this](const char *name, const QString &caption, const char *control,
                            const QString &note) {
        QWidget *sheet = Sheet(name, caption);
        SettingsForm form(sheet, binder_);
        form.Captioned(control, note);
        return sheet;
    };
    single("MyCallSheet", tr("My Call"), "MyCallEdit", "MyCallLabel",
           tr("Your call sign, with an SSID if you use one (W1ABC-9): the sender of every "
              "beacon. Left empty, NOCALL is sent."),
           10);
    captioned("GPSSheet", tr("GPS"), "GPSRadioGroup",
              tr("NMEA: a GPS receiver on the radio's GPS jack gives the position. None: the "
                 "position of the My Position page is sent."));
    BuildPosition(Sheet("MyPositionSheet", tr("My Position")));
    single("PositionCommentSheet", tr("Position Comment"), "PositionCommentComboBox",
           "PositionCommentLabel", tr("A standard comment sent with each position report."));
    BuildIcon(Sheet("IconSheet", tr("Icon")));
    single("StatusTextSheet", tr("Status Text"), "StatusTextEdit", "StatusTextLabel",
           tr("Free text sent with your beacons as your station's status."), 32);
    single("TXIntervalSheet", tr("TX Interval"), "TXIntervalComboBox", "TXIntervalLabel",
           tr("The time between beacons that the radio sends by itself (Beacon Method Auto)."));
    single("PacketPathSheet", tr("Packet Path"), "PacketPathEdit", "PacketPathLabel",
           tr("The digipeaters that relay your beacons, separated by commas (RELAY,WIDE)."), 30);
    captioned("BeaconMethodSheet", tr("Beacon Method"), "BeaconMethodRadioGroup",
              tr("When a beacon is sent: only when you press the key (Manual), after each "
                 "transmission (PTT), or every TX Interval (Auto)."));
    single("UNPROTOCOLSheet", tr("UNPROTOCOL"), "UNPROTOEdit", "UNPROTOLabel",
           tr("The destination address of your packets, with an optional path. Left empty, "
              "APK001 is sent."),
           30);
    {
        // Built by hand because this row holds three widgets, the number, its unit and the meaning
        // of 0, where the helper above places a single control.
        QWidget *sheet = Sheet("PositionLimitSheet", tr("Position Limit"));
        SettingsForm form(sheet, binder_);
        // The number with its unit (the one the Unit page chooses), and apart from them what
        // 0 means.
        auto *row = new QHBoxLayout;
        // Must be set before limitUnit_: ShowPositionLimitUnit tests only limitUnit_ and then uses
        // both pointers.
        positionLimit_ = binder_->Make("PositionLimitSpinEdit", form.Parent());
        row->addWidget(positionLimit_);
        // Only a starting text; the Mirror call at the end of the constructor replaces it with the
        // unit stored in the block.
        limitUnit_ = new QLabel(tr("miles"), form.Parent());
        row->setSpacing(limitUnit_->fontMetrics().averageCharWidth());
        limitUnit_->setObjectName("PositionLimitUnitLabel");
        // Registers the label with the binder as belonging to the spin box, as is done below for
        // the other label and the note.
        binder_->Companion("PositionLimitSpinEdit", limitUnit_);
        row->addWidget(limitUnit_);
        // A wider gap than the one before the unit, so that the hint does not read as part of the
        // value.
        row->addSpacing(3 * limitUnit_->fontMetrics().averageCharWidth());
        auto *off = new QLabel(tr("0 = Off"), form.Parent());
        off->setObjectName("OffLabel");
        binder_->Companion("PositionLimitSpinEdit", off);
        row->addWidget(off);
        row->addStretch(1);
        QLabel *caption = binder_->Label("PositionLimitSpinEdit", tr("Position Limit"),
                                         "PositionLimitLabel", form.Parent());
        // The row gets an empty note because the real one is added separately below, where the
        // widget that Note returns can be registered as a companion.
        form.Row(caption, row, QString());
        binder_->Companion("PositionLimitSpinEdit",
                           form.Note(tr("Stations farther away than this are not shown; 0 to "
                                        "2500 in steps of 10.")));
    }
    captioned("UnitSheet", tr("Unit"), "UnitRadioGroup",
              tr("The units the radio shows distances and temperatures in."));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pageControl3_, 1);
    layout->addWidget(new WrappingTabBar(pageControl3_, this));
    // Comes after the sheets are built, because it finds the minute fields by searching the child
    // widgets, and before Mirror, so that values arrive in fields that already have their masks.
    ApplySeparator(image_.Editor.Controls.Separator);
    Mirror();
    MirrorMarks();
}

// Gives the tab its place at once, before the caller fills the page, so the order of calls alone
// decides the order of tabs.
QWidget *AprsSettingsPage::Sheet(const char *name, const QString &caption) {
    auto *sheet = new QWidget(pageControl3_);
    sheet->setObjectName(name);
    pageControl3_->addTab(sheet, caption);
    return sheet;
}

// Lays out latitude and longitude with one loop, since the rows differ only in names, captions and
// the number of degree digits.
void AprsSettingsPage::BuildPosition(QWidget *sheet) {
    SettingsForm form(sheet, binder_);
    form.Group(QString());
    for (auto [deg, min, hemisphere, label, name, degrees] :
         {std::tuple{"LatDegEdit", "LatMinEdit", "NSRadioGroup", tr("Latitude"), "LatitudeLabel",
                     2},
          std::tuple{"LongDegEdit", "LongMinEdit", "EWRadioGroup", tr("Longitude"),
                     "LongitudeLabel", 3}}) {
        auto *row = new QHBoxLayout;
        QWidget *degreeEdit = binder_->Make(deg, form.Parent());
        // One character more than the digits need: 3 for latitude and 4 for longitude.
        degreeEdit->setFixedWidth(SettingsForm::TextWidth(degreeEdit, degrees + 1));
        row->addWidget(degreeEdit);
        row->addWidget(new QLabel(QStringLiteral("\u00b0"), form.Parent()));
        QWidget *minuteEdit = binder_->Make(min, form.Parent());
        // Two digits, the separator and three decimals make 6 characters, plus one to spare.
        minuteEdit->setFixedWidth(SettingsForm::TextWidth(minuteEdit, 7));
        row->addWidget(minuteEdit);
        row->addWidget(new QLabel(QStringLiteral("'"), form.Parent()));
        // The cast is unchecked, so it relies on the binder making a group box for a radio group's
        // name.
        auto *hemispheres = static_cast<QGroupBox *>(binder_->Make(hemisphere, form.Parent()));
        hemispheres->setFlat(true);
        row->addWidget(hemispheres);
        row->addStretch(1);
        // The row's caption is tied to the degree field, the first control in the row.
        form.Row(binder_->Label(deg, label, name, form.Parent()), row, QString());
    }
    form.Note(tr("Your position when no GPS is connected: degrees, minutes with three decimals, "
                 "and the hemisphere. It reaches the radio whole only with 2 latitude and 3 "
                 "longitude degree digits and both hemispheres."));
}

void AprsSettingsPage::BuildIcon(QWidget *sheet) {
    // The kind's two buttons stand beside the lists they choose: the built-in icon list, and
    // the table and symbol lists.
    SettingsForm form(sheet, binder_);
    form.Group(QString());
    auto *kind = static_cast<QGroupBox *>(binder_->Make("IconRadioGroup", form.Parent()));
    // Relies on the binder having laid out the group with a grid. The lists go into column 1, rows
    // 0 and 1, so the two buttons must stand in column 0 in the same order: built-in icon first,
    // then table and symbol.
    auto *grid = static_cast<QGridLayout *>(kind->layout());
    // Makes a list inside the group box rather than on the sheet, because it is placed in that
    // box's own layout.
    auto list = [this, kind](const char *name) {
        auto *box = static_cast<QComboBox *>(binder_->Make(name, kind));
        box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        return box;
    };
    auto *builtIn = new QHBoxLayout;
    auto *iconLabel = new QLabel(tr("Built-in icon"), kind);
    iconLabel->setObjectName("IconLabel");
    QComboBox *icons = list("IconComboBox");
    iconLabel->setBuddy(icons);
    builtIn->addWidget(iconLabel);
    builtIn->addWidget(icons);
    builtIn->addStretch(1);
    grid->addLayout(builtIn, 0, 1);

    auto *tableRow = new QHBoxLayout;
    for (auto [name, caption, labelName] :
         {std::tuple{"TableComboBox", tr("Table"), "TableLabel"},
          std::tuple{"SymbolComboBox", tr("Symbol"), "SymbolLabel"}}) {
        QComboBox *box = list(name);
        auto *label = new QLabel(caption, kind);
        label->setObjectName(labelName);
        label->setBuddy(box);
        tableRow->addWidget(label);
        tableRow->addWidget(box);
    }
    symbolMeaning_ = new QLabel(kind);
    symbolMeaning_->setObjectName("SymbolMeaningLabel");
    // Reserves 28 average characters, so that the row keeps its width while the label is empty or
    // its text is short.
    symbolMeaning_->setMinimumWidth(symbolMeaning_->fontMetrics().averageCharWidth() * 28);
    tableRow->addWidget(symbolMeaning_);
    tableRow->addStretch(1);
    grid->addLayout(tableRow, 1, 1);
    form.Whole(kind, tr("The symbol that maps show for your station: one of the radio's built-in "
                        "icons, or any APRS symbol chosen by its table (/ primary, \\ "
                        "alternate) and its character."));
}

// Reads the block, not the lists, so the block must already hold the new choice when this runs.
void AprsSettingsPage::ShowSymbolMeaning() {
    if (!symbolMeaning_)
        return;
    const int table = image_.AprsSettings.Number(image_.AprsSettings.FieldIndex("TableComboBox"));
    const int symbol = image_.AprsSettings.Number(image_.AprsSettings.FieldIndex("SymbolComboBox"));
    // The lists stand for table 0 or 1 and for the 94 printable characters from ! to ~, so symbols
    // run from 0 to 93. Anything else in the block has no symbol, and the label is emptied.
    if (table < 0 || table > 1 || symbol < 0 || symbol > 93) {
        symbolMeaning_->clear();
        return;
    }
    const char tableChar = table == 0 ? '/' : '\\';
    // Symbol 29 gives 33 + 29 = 62, the character >, so with table 0 the label starts with />.
    const char symbolChar = static_cast<char>('!' + symbol);
    const QString meaning = QString::fromUtf8(AprsSymbolMeaning(tableChar, symbolChar));
    // Trimming drops the space left at the end when the meaning is empty.
    symbolMeaning_->setText(
        (QString(QChar(tableChar)) + QChar(symbolChar) + ' ' + meaning).trimmed());
}

// Both minute fields take the same mask, as minutes are written alike for latitude and longitude.
// A field that is not found is skipped.
void AprsSettingsPage::ApplySeparator(char separator) {
    const EntryMasks masks = EntryMasks::ForSeparator(separator);
    for (const char *name : {"LatMinEdit", "LongMinEdit"})
        if (auto *edit = findChild<QLineEdit *>(name))
            edit->setInputMask(QString::fromStdString(ToQtInputMask(masks.LatMinEdit)));
    QStringList items;
    // Gives back one text for each item in the same order, so that an index still means the same
    // interval.
    for (const QString &item : binder_->Items("TXIntervalComboBox"))
        items << QString::fromStdString(ItemTextForSeparator(item.toStdString(), separator));
    binder_->SetItemTexts("TXIntervalComboBox", items);
}

void AprsSettingsPage::MirrorMarks() {
    binder_->MirrorMarks();
}

// The only place from which the two dependent labels are refreshed, so a change of table, symbol,
// or unit shows there only once this has been called.
void AprsSettingsPage::Mirror() {
    binder_->Mirror();
    ShowSymbolMeaning();
    ShowPositionLimitUnit();
}

void AprsSettingsPage::ShowPositionLimitUnit() {
    if (!limitUnit_)
        return;
    // A unit past the last item shows as the last item, as the Unit page shows it.
    const int unit = image_.AprsSettings.Number(image_.AprsSettings.FieldIndex("UnitRadioGroup"));
    // 0 gives miles, while 1 and anything above it give km.
    const QString text = unit >= 1 ? tr("km") : tr("miles");
    if (limitUnit_->text() != text)
        limitUnit_->setText(text);
    // Tells a screen reader on the number field what the two labels beside it show, for example
    // "km, 0 = Off".
    positionLimit_->setAccessibleDescription(text + QStringLiteral(", ") + tr("0 = Off"));
}

} // namespace quarn

/*
 * Lays out the APRS settings as tabs along the bottom of one widget. The binder makes each control
 * by name over the image's APRS settings, while this class decides where the control sits and on
 * which tab. After building, the settings' Changed callback and the page's own Mirror both pass to
 * the binder's Mirror. ApplySeparator rewrites the parts that depend on the separator, the minute
 * masks and the interval texts, then mirrors again.
 */
#include "AprsSettingsPage.h"

#include "EntryMasks.h"
#include "SettingsBinder.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

namespace quarn {

AprsSettingsPage::AprsSettingsPage(RadioImage &image, QWidget *parent)
    : QWidget(parent), image_(image), binder_(new SettingsBinder(image.AprsSettings, this)) {
    setObjectName("APRSSheet");
    pageControl3_ = new QTabWidget(this);
    pageControl3_->setObjectName("PageControl3");
    pageControl3_->setTabPosition(QTabWidget::South);
    pageControl3_->setUsesScrollButtons(true);

    // Pages holding one control, with the control and an optional label.
    auto single = [this](const char *name, const QString &caption, const char *control) {
        QWidget *sheet = Sheet(name, caption);
        auto *layout = new QVBoxLayout(sheet);
        layout->addWidget(binder_->Make(control, sheet));
        layout->addStretch(1);
        return sheet;
    };
    // Tabs appear in the order of these calls, because each one appends its sheet through addTab.
    single("MyCallSheet", tr("My Call"), "MyCallEdit");
    single("GPSSheet", tr("GPS"), "GPSRadioGroup");
    BuildPosition(Sheet("MyPositionSheet", tr("My Position")));
    single("PositionCommentSheet", tr("Position Comment"), "PositionCommentComboBox");
    BuildIcon(Sheet("IconSheet", tr("Icon")));
    single("StatusTextSheet", tr("Status Text"), "StatusTextEdit");
    single("TXIntervalSheet", tr("TX Interval"), "TXIntervalComboBox");
    single("PacketPathSheet", tr("Packet Path"), "PacketPathEdit");
    single("BeaconMethodSheet", tr("Beacon Method"), "BeaconMethodRadioGroup");
    single("UNPROTOCOLSheet", tr("UNPROTOCOL"), "UNPROTOEdit");
    {
        QWidget *sheet = Sheet("PositionLimitSheet", tr("Position Limit"));
        auto *row = new QHBoxLayout;
        row->addWidget(binder_->Make("PositionLimitSpinEdit", sheet));
        row->addWidget(binder_->Label("PositionLimitSpinEdit", tr("miles"), "MilesLabel", sheet));
        row->addStretch(1);
        auto *layout = new QVBoxLayout(sheet);
        layout->addLayout(row);
        layout->addWidget(
            binder_->Label("PositionLimitSpinEdit", tr("0 = Off"), "OffLabel", sheet));
        layout->addStretch(1);
    }
    single("UnitSheet", tr("Unit"), "UnitRadioGroup");

    (new QVBoxLayout(this))->addWidget(pageControl3_);
    // Assigning the callback does not run it, so the Mirror call after it does the first pass over
    // the controls, all of which exist by now.
    image_.AprsSettings.Changed = [this] { binder_->Mirror(); };
    Mirror();
}

QWidget *AprsSettingsPage::Sheet(const char *name, const QString &caption) {
    auto *sheet = new QWidget(pageControl3_);
    sheet->setObjectName(name);
    pageControl3_->addTab(sheet, caption);
    return sheet;
}

void AprsSettingsPage::BuildPosition(QWidget *sheet) {
    auto *grid = new QGridLayout(sheet);
    int row = 0;
    // Both tuples must deduce to one type, four C strings and a QString, for the braced list to be
    // iterated. Latitude takes row 0 and longitude row 1.
    for (auto [deg, min, hemisphere, label, name] :
         {std::tuple{"LatDegEdit", "LatMinEdit", "NSRadioGroup", tr("Latitude"), "LatitudeLabel"},
          std::tuple{"LongDegEdit", "LongMinEdit", "EWRadioGroup", tr("Longitude"),
                     "LongitudeLabel"}}) {
        QWidget *degrees = binder_->Make(deg, sheet);
        grid->addWidget(binder_->Label(deg, label, name, sheet), row, 0);
        grid->addWidget(degrees, row, 1);
        grid->addWidget(binder_->Make(min, sheet), row, 2);
        grid->addWidget(binder_->Make(hemisphere, sheet), row, 3);
        ++row;
    }
    // The loop leaves row at 2, so the empty row and column past the fields take the spare space
    // and keep them together at the top left.
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(4, 1);
}

void AprsSettingsPage::BuildIcon(QWidget *sheet) {
    // The kind's two buttons stand beside the lists they choose: the built-in icon list, and
    // the table and symbol lists.
    auto *kind = static_cast<QGroupBox *>(binder_->Make("IconRadioGroup", sheet));
    // Neither cast is checked at run time: the binder must build IconRadioGroup as a QGroupBox
    // with a QGridLayout that leaves column 1 free for the lists.
    auto *grid = static_cast<QGridLayout *>(kind->layout());
    grid->addWidget(binder_->Make("IconComboBox", kind), 0, 1);
    auto *tableRow = new QHBoxLayout;
    tableRow->addWidget(binder_->Make("TableComboBox", kind));
    tableRow->addWidget(binder_->Make("SymbolComboBox", kind));
    grid->addLayout(tableRow, 1, 1);
    grid->setColumnStretch(2, 1);
    auto *layout = new QVBoxLayout(sheet);
    layout->addWidget(kind);
    layout->addStretch(1);
}

void AprsSettingsPage::ApplySeparator(char separator) {
    const EntryMasks masks = EntryMasks::ForSeparator(separator);
    // The fields are found by object name; one that is not found is skipped.
    for (const char *name : {"LatMinEdit", "LongMinEdit"})
        if (auto *edit = findChild<QLineEdit *>(name))
            edit->setInputMask(QString::fromStdString(ToQtInputMask(masks.LatMinEdit)));
    QStringList items;
    // The texts are replaced one for one, in the order the binder lists them, so each index still
    // stands for the same interval.
    for (const QString &item : binder_->Items("TXIntervalComboBox"))
        items << QString::fromStdString(ItemTextForSeparator(item.toStdString(), separator));
    binder_->SetItemTexts("TXIntervalComboBox", items);
    // Comes last, so that the binder mirrors onto the new masks and item texts.
    Mirror();
}

void AprsSettingsPage::Mirror() {
    binder_->Mirror();
}

} // namespace quarn

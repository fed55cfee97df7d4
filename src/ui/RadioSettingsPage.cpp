/*
 * Builds a tabbed page of radio settings and keeps its controls in step with the image. Five of
 * the six sheets get their controls by name from binder_, which works on image.RadioSettings; the
 * DTMF sheet makes its own widgets and ties them to image_.Dtmf. An edit there goes straight to
 * the table through a UserSet call, and values come back through Mirror, which refreshes both
 * groups. All sheets must be built before the first Mirror, because it reaches the DTMF widgets
 * through member pointers.
 */
#include "RadioSettingsPage.h"

#include "EntryMasks.h"
#include "SettingsBinder.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

namespace quarn {

namespace {

// Adds the page as the last tab, so the order of calls is the order of tabs. The tab widget owns
// the page, which is why the constructor can drop the pointers that the Build methods return.
QWidget *Sheet(QTabWidget *pages, const char *name, const QString &caption) {
    auto *sheet = new QWidget(pages);
    sheet->setObjectName(name);
    pages->addTab(sheet, caption);
    return sheet;
}

} // namespace

RadioSettingsPage::RadioSettingsPage(RadioImage &image, QWidget *parent)
    : QWidget(parent), image_(image), binder_(new SettingsBinder(image.RadioSettings, this)) {
    setObjectName("RadioSheet");
    pageControl2_ = new QTabWidget(this);
    pageControl2_->setObjectName("PageControl2");
    pageControl2_->setTabPosition(QTabWidget::South);
    BuildFunctions();
    BuildDisplay();
    BuildSave();
    BuildDtmf();
    BuildTnc();
    BuildAux();
    (new QVBoxLayout(this))->addWidget(pageControl2_);
    // A change in RadioSettings refreshes the bound controls alone. The DTMF widgets show a
    // different table and are refreshed by Mirror().
    image_.RadioSettings.Changed = [this] { binder_->Mirror(); };
    Mirror();
}

QWidget *RadioSettingsPage::BuildFunctions() {
    QWidget *sheet = Sheet(pageControl2_, "FunctionsSheet", tr("Functions"));
    auto *misc = new QGroupBox(tr("Misc"), sheet);
    misc->setObjectName("MiscGroupBox");
    auto *grid = new QGridLayout(misc);
    const char *boxes[] = {"DualCheckBox", "DuplexCheckBox", "AAlertCheckBox",   "BAlertCheckBox",
                           "LockCheckBox", "LampCheckBox",   "BeatShiftCheckBox"};
    int i = 0;
    for (const char *box : boxes) {
        // Fills columns of four from the top down: the row is i % 4 and the column is i / 4.
        // LampCheckBox has i = 5 and so lands in row 1 of column 1.
        grid->addWidget(binder_->Make(box, misc), i % 4, i / 4);
        ++i;
    }
    auto *layout = new QHBoxLayout(sheet);
    layout->addWidget(binder_->Make("BandRadioGroup", sheet), 0, Qt::AlignTop);
    layout->addWidget(misc, 1, Qt::AlignTop);
    return sheet;
}

QWidget *RadioSettingsPage::BuildDisplay() {
    QWidget *sheet = Sheet(pageControl2_, "DisplaySheet", tr("Display"));
    auto *form = new QFormLayout(sheet);
    // Both controls are made in statements of their own because C++ does not fix the order in
    // which function arguments are evaluated. Inside addRow, Label could otherwise run before the
    // Make of the control it names.
    QWidget *message = binder_->Make("PowerOnMessageEdit", sheet);
    QWidget *contrast = binder_->Make("ContrastSpinEdit", sheet);
    form->addRow(
        binder_->Label("PowerOnMessageEdit", tr("Power On Message"), "PowerOnMessageLabel", sheet),
        message);
    form->addRow(binder_->Label("ContrastSpinEdit", tr("Contrast"), "ContrastLabel", sheet),
                 contrast);
    return sheet;
}

QWidget *RadioSettingsPage::BuildSave() {
    QWidget *sheet = Sheet(pageControl2_, "SaveSheet", tr("Save"));
    auto *form = new QFormLayout(sheet);
    QWidget *saver = binder_->Make("BatterySaverComboBox", sheet);
    QWidget *apo = binder_->Make("APOComboBox", sheet);
    form->addRow(
        binder_->Label("BatterySaverComboBox", tr("Battery Saver"), "BatterySaverLabel", sheet),
        saver);
    form->addRow(binder_->Label("APOComboBox", tr("APO"), "APOLabel", sheet), apo);
    return sheet;
}

QWidget *RadioSettingsPage::BuildDtmf() {
    QWidget *sheet = Sheet(pageControl2_, "DTMFSheet", tr("DTMF"));
    // The lambdas below capture this reference, which stands for the table inside the image and
    // not for a copy. The image must therefore outlive these widgets.
    DtmfTable &dtmf = image_.Dtmf;
    txSpeedRadioGroup_ = new QGroupBox(tr("Tx speed"), sheet);
    txSpeedRadioGroup_->setObjectName("TXSpeedRadioGroup");
    txSpeedButtons_ = new QButtonGroup(txSpeedRadioGroup_);
    auto *speeds = new QHBoxLayout(txSpeedRadioGroup_);
    for (std::size_t i = 0; i < DtmfTable::kTxSpeedItems.size(); ++i) {
        auto *button = new QRadioButton(tr(DtmfTable::kTxSpeedItems[i]), txSpeedRadioGroup_);
        button->setObjectName(QString("TXSpeedRadioGroup%1").arg(i));
        // The button id is the item's index in kTxSpeedItems. The same number goes to
        // UserSetTxSpeed and is compared with TxSpeed() when mirroring, so reordering the items
        // changes the value each button stands for.
        txSpeedButtons_->addButton(button, static_cast<int>(i));
        speeds->addWidget(button);
    }
    txHoldCheckBox_ = new QCheckBox(tr("TX Hold"), sheet);
    txHoldCheckBox_->setObjectName("TXHoldCheckBox");
    pauseComboBox_ = new QComboBox(sheet);
    pauseComboBox_->setObjectName("PauseComboBox");
    for (const char *item : DtmfTable::kPauseItems)
        pauseComboBox_->addItem(tr(item));
    // The three signals used here fire when the user acts, not on setChecked or setCurrentIndex.
    // Showing a stored value therefore does not write it back as a user edit.
    connect(txSpeedButtons_, &QButtonGroup::idClicked, this,
            [&dtmf](int id) { dtmf.UserSetTxSpeed(id); });
    connect(txHoldCheckBox_, &QCheckBox::clicked, this,
            [&dtmf](bool on) { dtmf.UserSetTxHold(on); });
    connect(pauseComboBox_, &QComboBox::activated, this,
            [&dtmf](int index) { dtmf.UserSetPause(index); });

    // Made without a parent, since the sheet can have just one top layout; addLayout below hands
    // it to that one.
    auto *form = new QFormLayout;
    auto *pauseLabel = new QLabel(tr("Pause"), sheet);
    pauseLabel->setObjectName("PauseLabel");
    form->addRow(pauseLabel, pauseComboBox_);
    auto *layout = new QVBoxLayout(sheet);
    layout->addWidget(txSpeedRadioGroup_);
    layout->addWidget(txHoldCheckBox_);
    layout->addLayout(form);
    layout->addStretch(1);
    return sheet;
}

QWidget *RadioSettingsPage::BuildTnc() {
    QWidget *sheet = Sheet(pageControl2_, "TNCSheet", tr("TNC"));
    auto *layout = new QHBoxLayout(sheet);
    layout->addWidget(binder_->Make("DataBandRadioGroup", sheet), 0, Qt::AlignTop);
    layout->addWidget(binder_->Make("DCDSenseRadioGroup", sheet), 0, Qt::AlignTop);
    layout->addStretch(1);
    return sheet;
}

QWidget *RadioSettingsPage::BuildAux() {
    QWidget *sheet = Sheet(pageControl2_, "AUXSheet", tr("AUX"));
    auto *layout = new QGridLayout(sheet);
    layout->addWidget(binder_->Make("BeepRadioGroup", sheet), 0, 0, 1, 2);
    layout->addWidget(binder_->Make("ScanRadioGroup", sheet), 1, 0, 1, 2);
    const char *boxes[] = {"TuneEnableCheckBox", "TXInhibitCheckBox", "AutoOffsetCheckBox",
                           "AIPCheckBox",        "Tone1750CheckBox",  "NarrowTXCheckBox"};
    int i = 0;
    for (const char *box : boxes) {
        // Two boxes to a row, below the radio groups in rows 0 and 1: i = 5 gives row 4, column 1.
        // A seventh box would land in row 5, which the stretch below keeps for spare height.
        layout->addWidget(binder_->Make(box, sheet), 2 + i / 2, i % 2);
        ++i;
    }
    layout->setRowStretch(5, 1);
    return sheet;
}

// Rewrites the texts one for one, so each item keeps its index.
void RadioSettingsPage::ApplySeparator(char separator) {
    QStringList items;
    for (const QString &item : binder_->Items("BatterySaverComboBox"))
        items << QString::fromStdString(ItemTextForSeparator(item.toStdString(), separator));
    binder_->SetItemTexts("BatterySaverComboBox", items);
}

void RadioSettingsPage::Mirror() {
    binder_->Mirror();
    MirrorDtmfOptions();
}

void RadioSettingsPage::MirrorDtmfOptions() {
    const DtmfTable &dtmf = image_.Dtmf;
    for (QAbstractButton *button : txSpeedButtons_->buttons()) {
        QSignalBlocker block(button);
        // An exclusive group refuses to uncheck its checked button, so a plain setChecked(false)
        // would be ignored. Lifting the rule for each call lets every button take exactly the
        // state the table gives, even if no id matches and none ends up checked.
        txSpeedButtons_->setExclusive(false);
        button->setChecked(txSpeedButtons_->id(button) == dtmf.TxSpeed());
        txSpeedButtons_->setExclusive(true);
    }
    {
        QSignalBlocker block(txHoldCheckBox_);
        txHoldCheckBox_->setChecked(dtmf.TxHold());
    }
    QSignalBlocker block(pauseComboBox_);
    // An index past the end of the list shows an empty choice (-1) instead of a wrong item: with n
    // items, n - 1 is the last value shown and n already gives -1.
    pauseComboBox_->setCurrentIndex(dtmf.Pause() < pauseComboBox_->count() ? dtmf.Pause() : -1);
}

} // namespace quarn

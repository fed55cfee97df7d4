/*
 * Builds the tabbed sheets of radio settings and keeps their widgets in step with the radio image.
 * Most sheets are laid out by a SettingsForm that shares one SettingsBinder, and their controls
 * are known to it by name. The DTMF sheet is the exception: its widgets are made here and
 * connected straight to the image's DtmfTable. For that reason Mirror and MirrorMarks each have
 * two halves, the binder's and the DTMF one. The sheets must be built before anything is mirrored,
 * since mirroring uses the widgets they create.
 */
#include "RadioSettingsPage.h"

#include "EntryMasks.h"
#include "SettingsBinder.h"
#include "SettingsForm.h"
#include "WrappingTabBar.h"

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

// Appends an empty sheet, so the order of calls is the order of the tabs. The name is the object
// name, not shown to the user; the caption is what the tab reads.
QWidget *Sheet(QTabWidget *pages, const char *name, const QString &caption) {
    auto *sheet = new QWidget(pages);
    sheet->setObjectName(name);
    pages->addTab(sheet, caption);
    return sheet;
}

} // namespace

// The binder is a child of the page and goes with it, but it works on the image's settings, so the
// image must outlive the page.
RadioSettingsPage::RadioSettingsPage(RadioImage &image, QWidget *parent)
    : QWidget(parent), image_(image), binder_(new SettingsBinder(image.RadioSettings, this)) {
    setObjectName("RadioSheet");
    pageControl2_ = new QTabWidget(this);
    pageControl2_->setObjectName("PageControl2");
    pageControl2_->setTabPosition(QTabWidget::South);
    // These calls fix the tab order, from Functions on the left to AUX. A new sheet belongs among
    // them, ahead of the mirroring below.
    BuildFunctions();
    BuildDisplay();
    BuildSave();
    BuildDtmf();
    BuildTnc();
    BuildAux();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pageControl2_, 1);
    layout->addWidget(new WrappingTabBar(pageControl2_, this));
    ApplySeparator(image_.Editor.Controls.Separator);
    Mirror();
    MirrorMarks();
}

QWidget *RadioSettingsPage::BuildFunctions() {
    QWidget *sheet = Sheet(pageControl2_, "FunctionsSheet", tr("Functions"));
    SettingsForm form(sheet, binder_);
    form.Group(QString());
    form.Captioned("BandRadioGroup", tr("The band the keys and the display work on."));
    form.NextColumn();
    form.Group(tr("Misc"), "MiscGroupBox");
    // Each name must be one the binder knows, as no widget is made here. The loop takes the pairs
    // in order, so moving a pair moves its check box in the form.
    const std::pair<const char *, QString> boxes[] = {
        {"DualCheckBox", tr("Both bands are shown and received at once; off shows the chosen "
                            "band alone.")},
        {"DuplexCheckBox", tr("Full duplex: band A and band B receive while the other "
                              "transmits.")},
        {"AAlertCheckBox", tr("Band A sounds an alert when a call with its tone arrives.")},
        {"BAlertCheckBox", tr("Band B sounds an alert when a call with its tone arrives.")},
        {"LockCheckBox", tr("Locks the radio's keys against accidental changes.")},
        {"LampCheckBox", tr("Keeps the display and key lamp lit.")},
        {"BeatShiftCheckBox", tr("Shifts the radio's clock to move a beat tone off a received "
                                 "signal.")},
    };
    for (const auto &[box, note] : boxes)
        form.Captioned(box, note);
    return sheet;
}

QWidget *RadioSettingsPage::BuildDisplay() {
    QWidget *sheet = Sheet(pageControl2_, "DisplaySheet", tr("Display"));
    SettingsForm form(sheet, binder_);
    // Unlike Captioned, Setting is also given the caption and the object name of the label that
    // shows it.
    form.Setting("PowerOnMessageEdit", tr("Power On Message"), "PowerOnMessageLabel",
                 tr("Shown on the display when the radio is switched on; the radio keeps 8 "
                    "characters."),
                 10);
    form.Setting("ContrastSpinEdit", tr("Contrast"), "ContrastLabel",
                 tr("Display contrast, from 1 (lightest) to 16 (darkest)."));
    return sheet;
}

QWidget *RadioSettingsPage::BuildSave() {
    QWidget *sheet = Sheet(pageControl2_, "SaveSheet", tr("Save"));
    SettingsForm form(sheet, binder_);
    // ApplySeparator looks this control up by the same name, so a rename has to be made in both
    // places.
    form.Setting("BatterySaverComboBox", tr("Battery Saver"), "BatterySaverLabel",
                 tr("How long the receiver sleeps between looks for a signal; longer saves more "
                    "battery, Off never sleeps."));
    form.Setting("APOComboBox", tr("APO"), "APOLabel",
                 tr("Automatic power off: the radio switches itself off after 30 or 60 minutes "
                    "without use."));
    return sheet;
}

// The form gets no binder because these three options live in the DTMF table and not in the radio
// settings. The method therefore makes, names, fills and connects the widgets itself before the
// form places them.
QWidget *RadioSettingsPage::BuildDtmf() {
    QWidget *sheet = Sheet(pageControl2_, "DTMFSheet", tr("DTMF"));
    DtmfTable &dtmf = image_.Dtmf;
    SettingsForm form(sheet, nullptr);
    form.Group(QString());
    txSpeedRadioGroup_ = new QGroupBox(tr("Tx speed"), form.Parent());
    txSpeedRadioGroup_->setObjectName("TXSpeedRadioGroup");
    txSpeedButtons_ = new QButtonGroup(txSpeedRadioGroup_);
    auto *speeds = new QHBoxLayout(txSpeedRadioGroup_);
    for (std::size_t i = 0; i < DtmfTable::kTxSpeedItems.size(); ++i) {
        auto *button = new QRadioButton(tr(DtmfTable::kTxSpeedItems[i]), txSpeedRadioGroup_);
        button->setObjectName(QString("TXSpeedRadioGroup%1").arg(i));
        // The id is the index into kTxSpeedItems: a click on the second button calls
        // UserSetTxSpeed(1), and MirrorDtmfOptions compares the ids with TxSpeed(). Without an
        // explicit id the group would hand out negative ones.
        txSpeedButtons_->addButton(button, static_cast<int>(i));
        speeds->addWidget(button);
    }
    txHoldCheckBox_ = new QCheckBox(tr("TX Hold"), form.Parent());
    txHoldCheckBox_->setObjectName("TXHoldCheckBox");
    pauseComboBox_ = new QComboBox(form.Parent());
    pauseComboBox_->setObjectName("PauseComboBox");
    // Items are added in table order, so the box's index is the pause value passed to
    // UserSetPause.
    for (const char *item : DtmfTable::kPauseItems)
        pauseComboBox_->addItem(tr(item));
    // These three signals report user actions only. Setting the widgets from code in
    // MirrorDtmfOptions does not emit them, so a mirrored value is not taken for a user's change.
    connect(txSpeedButtons_, &QButtonGroup::idClicked, this,
            [&dtmf](int id) { dtmf.UserSetTxSpeed(id); });
    connect(txHoldCheckBox_, &QCheckBox::clicked, this,
            [&dtmf](bool on) { dtmf.UserSetTxHold(on); });
    connect(pauseComboBox_, &QComboBox::activated, this,
            [&dtmf](int index) { dtmf.UserSetPause(index); });

    // The group box and the check box carry their own captions; the pause box has none, so it gets
    // a separate label and goes in with Row.
    form.Whole(txSpeedRadioGroup_, tr("How fast the radio sends a stored DTMF memory."));
    form.Whole(txHoldCheckBox_,
               tr("The transmitter stays on for 2 seconds after each DTMF key, so a code can be "
                  "keyed by hand without holding PTT."));
    auto *pauseLabel = new QLabel(tr("Pause"), form.Parent());
    pauseLabel->setObjectName("PauseLabel");
    pauseLabel->setBuddy(pauseComboBox_);
    form.Row(pauseLabel, pauseComboBox_,
             tr("The pause that a blank in a stored DTMF memory makes while it is sent."));
    return sheet;
}

// Both controls are reached through the binder by name, so nothing is connected here and Mirror
// needs no extra step for them.
QWidget *RadioSettingsPage::BuildTnc() {
    QWidget *sheet = Sheet(pageControl2_, "TNCSheet", tr("TNC"));
    SettingsForm form(sheet, binder_);
    form.Captioned("DataBandRadioGroup",
                   tr("The band that the built-in TNC sends and receives packets on."));
    form.Captioned("DCDSenseRadioGroup",
                   tr("What counts as a busy channel for the TNC: a signal on either band, or on "
                      "the data band only."));
    return sheet;
}

QWidget *RadioSettingsPage::BuildAux() {
    QWidget *sheet = Sheet(pageControl2_, "AUXSheet", tr("AUX"));
    SettingsForm form(sheet, binder_);
    form.Group(QString());
    form.Captioned("BeepRadioGroup", tr("Which events the radio beeps on: never, key presses, "
                                        "key presses and received data, or all."));
    form.Captioned("ScanRadioGroup",
                   tr("How a scan goes on after it stops on a signal: after a few seconds "
                      "(Time), when the signal drops (Carrier), or not at all (Seek)."));
    // The radio groups stay in the first column; the check boxes go into a group opened after the
    // column change.
    form.NextColumn();
    form.Group(QString());
    const std::pair<const char *, QString> boxes[] = {
        {"TuneEnableCheckBox", tr("The tuning control still changes the frequency while the keys "
                                  "are locked.")},
        {"TXInhibitCheckBox", tr("The radio refuses to transmit: receive only.")},
        {"AutoOffsetCheckBox", tr("The repeater shift is chosen by itself from the frequency "
                                  "(automatic repeater offset).")},
        {"AIPCheckBox", tr("Advanced intercept point on VHF: less interference from strong "
                           "signals, at a little less sensitivity.")},
        {"Tone1750CheckBox", tr("Model E: the 1750 Hz tone burst lasts as long as it is keyed.")},
        {"NarrowTXCheckBox", tr("Model E: transmits with narrow deviation, for 12.5 kHz "
                                "channels.")},
    };
    for (const auto &[box, note] : boxes)
        form.Captioned(box, note);
    return sheet;
}

// Rewrites the battery saver texts for the given separator. One text is put back for each text
// read, in the same order, so an index into the list keeps its meaning.
void RadioSettingsPage::ApplySeparator(char separator) {
    QStringList items;
    for (const QString &item : binder_->Items("BatterySaverComboBox"))
        items << QString::fromStdString(ItemTextForSeparator(item.toStdString(), separator));
    binder_->SetItemTexts("BatterySaverComboBox", items);
}

// Copies values only; the change marks are shown by MirrorMarks. The binder does not hold the DTMF
// options, so they need their own call.
void RadioSettingsPage::Mirror() {
    binder_->Mirror();
    MirrorDtmfOptions();
}

void RadioSettingsPage::MirrorDtmfOptions() {
    const DtmfTable &dtmf = image_.Dtmf;
    for (QAbstractButton *button : txSpeedButtons_->buttons()) {
        QSignalBlocker block(button);
        // An exclusive group refuses to uncheck its checked button, so exclusivity is lifted
        // around each change. When the speed goes from 0 to 1, button 0 is cleared first and
        // button 1 is then checked. A speed that matches no id leaves all buttons off.
        txSpeedButtons_->setExclusive(false);
        button->setChecked(txSpeedButtons_->id(button) == dtmf.TxSpeed());
        txSpeedButtons_->setExclusive(true);
    }
    {
        QSignalBlocker block(txHoldCheckBox_);
        txHoldCheckBox_->setChecked(dtmf.TxHold());
    }
    QSignalBlocker block(pauseComboBox_);
    // A pause value past the last item gives -1, which shows an empty box instead of a wrong
    // choice.
    pauseComboBox_->setCurrentIndex(dtmf.Pause() < pauseComboBox_->count() ? dtmf.Pause() : -1);
}

void RadioSettingsPage::MirrorMarks() {
    binder_->MirrorMarks();
    MirrorDtmfOptionMarks();
}

// Joins the object names given in BuildDtmf to the table's options. A name that is not found is
// skipped without notice, so renaming a control there without changing it here would lose its
// mark. The mark is shown on the control's caption, which CaptionOf looks up within this page.
void RadioSettingsPage::MirrorDtmfOptionMarks() {
    const std::pair<const char *, DtmfTable::Option> options[] = {
        {"TXSpeedRadioGroup", DtmfTable::TxSpeedOption},
        {"TXHoldCheckBox", DtmfTable::TxHoldOption},
        {"PauseComboBox", DtmfTable::PauseOption}};
    for (const auto &[name, option] : options)
        if (auto *control = findChild<QWidget *>(name))
            SettingsBinder::ShowMark(SettingsBinder::CaptionOf(control, this),
                                     image_.Dtmf.OptionMark(option));
}

} // namespace quarn

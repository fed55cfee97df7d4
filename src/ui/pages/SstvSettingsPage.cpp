/*
 * Builds the SSTV settings page and keeps it in step with one settings block of the radio image.
 * The constructor lays out two groups through a local SettingsForm, with controls made by binder_,
 * and then fills in the values. User edits go through the binder to image.SstvSettings without
 * passing through this class, and later refreshes are handed to the binder too.
 */
#include "SstvSettingsPage.h"

#include "EntryMasks.h"
#include "SettingsBinder.h"
#include "SettingsForm.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace quarn {

SstvSettingsPage::SstvSettingsPage(RadioImage &image, QWidget *parent)
    : QWidget(parent), image_(image), binder_(new SettingsBinder(image.SstvSettings, this)) {
    setObjectName("SSTVSheet");
    SettingsForm form(this, binder_);
    // Each text with its colour beside it, the colours under one heading.
    form.Group(tr("SSTV"), "SSTVGroupBox");
    auto *colorsLabel = new QLabel(tr("Colors"), form.Parent());
    colorsLabel->setObjectName("ColorsLabel");
    // The texts share one width (the longest, 10 characters) so the colours stand in a column.
    const int textWidth = SettingsForm::TextWidth(colorsLabel, 11);
    constexpr int kGap = 6;
    auto *heading = new QHBoxLayout;
    // Skips the width of the text field and the gap after it, so the heading starts above the
    // colour lists.
    heading->addSpacing(textWidth + kGap);
    heading->addWidget(colorsLabel);
    heading->addStretch(1);
    // The empty label fills the label column, which puts the heading in the same column as the
    // fields.
    form.Row(new QLabel(form.Parent()), heading, QString());
    for (auto [control, caption, name, color, note] :
         {std::tuple{"SSTVCallEdit", tr("My Callsign"), "SSTVCallLabel", "MyCallColorComboBox",
                     tr("Your call sign, written over the pictures you send; up to 8 "
                        "characters.")},
          std::tuple{"SSTVMessageEdit", tr("Message"), "SSTVMessageLabel", "MessageColorComboBox",
                     tr("A message written over the pictures you send; up to 9 characters.")},
          std::tuple{"SSTVRSVEdit", tr("RSV"), "SSTVRSVLabel", "RSVColorComboBox",
                     tr("The report (readability, strength, video) written over the pictures "
                        "you send; up to 10 characters. Colors: the colour of each text.")}}) {
        auto *row = new QHBoxLayout;
        row->setSpacing(kGap);
        QWidget *edit = binder_->Make(control, form.Parent());
        edit->setFixedWidth(textWidth);
        auto *colour = static_cast<QComboBox *>(binder_->Make(color, form.Parent()));
        colour->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        row->addWidget(edit);
        row->addWidget(colour);
        row->addStretch(1);
        form.Row(binder_->Label(control, caption, name, form.Parent()), row, QString());
        // Row was given no note because it would not tell the binder of it; registering it here
        // ties the explanation to the text field's visibility.
        binder_->Companion(control, form.Note(note));
    }

    QWidget *sky = form.Group(tr("Sky Command"), "SkyCommandGroupBox");
    // The first letter picks the width: the name starting with S is the list and keeps its own,
    // while the two call fields get room for 11 characters.
    for (auto [control, caption, name, note] :
         {std::tuple{"CommanderCallEdit", tr("Commander Callsign"), "Label22",
                     tr("The call sign of the radio that sends the commands (the commander); up "
                        "to 9 characters.")},
          std::tuple{"TransporterCallEdit", tr("Transporter Callsign"), "Label23",
                     tr("The call sign of the radio that carries them out (the transporter); up "
                        "to 9 characters.")},
          std::tuple{"SCToneComboBox", tr("Tone Frequency"), "Label24",
                     tr("The tone that both radios of a Sky Command link use.")}})
        form.Setting(control, caption, name, note, control[0] == 'S' ? 0 : 11);
    // The whole box follows the visibility of the commander field, and is registered after the
    // loop because that field must exist first.
    binder_->Companion("CommanderCallEdit", sky);

    ApplySeparator(image_.Editor.Controls.Separator);
    // Make sets no values, so the controls first show the block's state here, once the labels and
    // notes that hide with them are registered.
    Mirror();
    MirrorMarks();
}

// Starts from the block's texts and not the shown ones, so a second change of separator does not
// work on rewritten items.
void SstvSettingsPage::ApplySeparator(char separator) {
    QStringList items;
    for (const QString &item : binder_->Items("SCToneComboBox"))
        items << QString::fromStdString(ItemTextForSeparator(item.toStdString(), separator));
    binder_->SetItemTexts("SCToneComboBox", items);
}

void SstvSettingsPage::MirrorMarks() {
    binder_->MirrorMarks();
}

void SstvSettingsPage::Mirror() {
    binder_->Mirror();
}

} // namespace quarn

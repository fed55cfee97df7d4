/*
 * Builds the SSTV settings page as one column: a grid of texts with their colours, then a form for
 * the remaining fields. Every input control comes by name from binder_, which works on
 * image.SstvSettings, so the page holds no values itself. Changes in those settings and calls to
 * Mirror both end in binder_->Mirror().
 */
#include "SstvSettingsPage.h"

#include "EntryMasks.h"
#include "SettingsBinder.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace quarn {

SstvSettingsPage::SstvSettingsPage(RadioImage &image, QWidget *parent)
    : QWidget(parent), image_(image), binder_(new SettingsBinder(image.SstvSettings, this)) {
    setObjectName("SSTVSheet");
    // Each text with its colour beside it, the colours under one heading.
    auto *texts = new QGridLayout;
    auto *colorsLabel = new QLabel(tr("Colors"), this);
    colorsLabel->setObjectName("ColorsLabel");
    texts->addWidget(colorsLabel, 0, 2);
    // Row 0 holds just the Colors heading, in column 2 above the colour boxes, so the texts start
    // at row 1: label, edit and colour in columns 0, 1 and 2.
    int row = 1;
    for (auto [control, caption, name, color] :
         {std::tuple{"SSTVCallEdit", tr("My Callsign"), "SSTVCallLabel", "MyCallColorComboBox"},
          std::tuple{"SSTVMessageEdit", tr("Message"), "SSTVMessageLabel", "MessageColorComboBox"},
          std::tuple{"SSTVRSVEdit", tr("RSV"), "SSTVRSVLabel", "RSVColorComboBox"}}) {
        QWidget *edit = binder_->Make(control, this);
        texts->addWidget(binder_->Label(control, caption, name, this), row, 0);
        texts->addWidget(edit, row, 1);
        texts->addWidget(binder_->Make(color, this), row, 2);
        ++row;
    }

    auto *sky = new QFormLayout;
    for (auto [control, caption, name] :
         {std::tuple{"CommanderCallEdit", tr("Commander Callsign"), "Label22"},
          std::tuple{"TransporterCallEdit", tr("Transporter Callsign"), "Label23"},
          std::tuple{"SCToneComboBox", tr("Tone Frequency"), "Label24"}}) {
        // Make runs before the Label that names the same control; as arguments of one addRow call
        // their order would be open.
        QWidget *field = binder_->Make(control, this);
        sky->addRow(binder_->Label(control, caption, name, this), field);
    }

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(texts);
    layout->addLayout(sky);
    layout->addStretch(1);

    image_.SstvSettings.Changed = [this] { binder_->Mirror(); };
    Mirror();
}

// Gives the tone list new texts in the same order and number, so an index still means the same
// tone.
void SstvSettingsPage::ApplySeparator(char separator) {
    QStringList items;
    for (const QString &item : binder_->Items("SCToneComboBox"))
        items << QString::fromStdString(ItemTextForSeparator(item.toStdString(), separator));
    binder_->SetItemTexts("SCToneComboBox", items);
}

void SstvSettingsPage::Mirror() {
    binder_->Mirror();
}

} // namespace quarn

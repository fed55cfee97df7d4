/*
 * Asks for one channel field and the value to give it, and returns both as a ChannelFieldValue.
 * The index of the field box selects an entry of kFields, and that kind decides in UpdateControls
 * which of the other controls are enabled. Value reads the widgets directly, so it is meant to be
 * called once the user has accepted. List positions serve as the values, which ties the order of
 * the items to the tables behind them.
 */
#include "SetOnSelectedDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace quarn {

namespace {

using Field = ChannelFieldValue::Field;

// The field list's items, in order.
constexpr Field kFields[] = {Field::Tone,  Field::Ctcss,   Field::Step,
                             Field::Shift, Field::Reverse, Field::Lockout};

constexpr int kDefaultTone = 7; // 88.5 Hz

// Returns the widget with its own type, so that creating, naming and assigning it fit in one
// expression.
template <typename W> W *Named(W *widget, const char *objectName, const QString &accessible) {
    widget->setObjectName(QLatin1String(objectName));
    widget->setAccessibleName(accessible);
    return widget;
}

} // namespace

TSetOnSelectedDialog::TSetOnSelectedDialog(QWidget *parent) : QDialog(parent) {
    setObjectName("SetOnSelectedDialog");
    setWindowTitle(tr("Set on selected channels"));

    field_ = Named(new QComboBox(this), "FieldComboBox", tr("Field"));
    // The order must match kFields, since only the index links them: item 3, "Shift and offset",
    // selects Field::Shift.
    field_->addItems({tr("Tone"), tr("CTCSS"), tr("Step"), tr("Shift and offset"), tr("Reverse"),
                      tr("Lockout")});
    on_ = Named(new QCheckBox(tr("O&n"), this), "OnCheckBox", tr("On"));
    on_->setChecked(true);
    tone_ = Named(new QComboBox(this), "ToneFrequencyComboBox", tr("Tone frequency"));
    // Items follow ToneTable one to one, so the current index can be returned as ToneIndex; the
    // steps below work the same way with StepTable.
    for (const char *tone : ToneTable)
        tone_->addItem(QString::fromLatin1(tone));
    tone_->setCurrentIndex(kDefaultTone);
    step_ = Named(new QComboBox(this), "StepComboBox", tr("Step"));
    for (const StepEntry &step : StepTable)
        step_->addItem(QString::fromLatin1(step.text));
    shift_ = Named(new QComboBox(this), "ShiftComboBox", tr("Shift"));
    shift_->addItems({tr("Simplex"), tr("+Shift"), tr("-Shift")});
    offset_ = Named(new QDoubleSpinBox(this), "OffsetSpinBox", tr("Offset in MHz"));
    offset_->setDecimals(2);
    offset_->setRange(0.0, 29.95);
    offset_->setSingleStep(0.05);
    offset_->setSuffix(tr(" MHz"));
    offset_->setValue(0.6);

    auto *form = new QFormLayout;
    auto addRow = [&](const QString &label, QWidget *control) {
        auto *caption = new QLabel(label, this);
        caption->setBuddy(control);
        form->addRow(caption, control);
    };
    addRow(tr("&Field:"), field_);
    form->addRow(QString(), on_);
    addRow(tr("&Tone frequency:"), tone_);
    addRow(tr("Ste&p:"), step_);
    addRow(tr("S&hift:"), shift_);
    addRow(tr("&Offset:"), offset_);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName("SetOnSelectedButtons");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    auto *note = new QLabel(tr("Sets the field on every filled channel of the selection. "
                               "Channels the value does not fit are left as they are."),
                            this);
    note->setWordWrap(true);
    layout->addWidget(note);
    layout->addLayout(form);
    layout->addWidget(buttons);

    // Connected after all controls exist and are filled, so no early signal reaches UpdateControls
    // with pointers not yet set. The direct call below then sets the first state.
    connect(field_, &QComboBox::currentIndexChanged, this, &TSetOnSelectedDialog::UpdateControls);
    connect(on_, &QCheckBox::toggled, this, &TSetOnSelectedDialog::UpdateControls);
    connect(shift_, &QComboBox::currentIndexChanged, this, &TSetOnSelectedDialog::UpdateControls);
    UpdateControls();
    field_->setFocus();
}

void TSetOnSelectedDialog::UpdateControls() {
    // An index of -1, meaning no current item, is raised to 0 and counts as Tone. The upper bound
    // 5 is the last index of kFields and must change with its length.
    const Field kind = kFields[std::clamp(field_->currentIndex(), 0, 5)];
    const bool tones = kind == Field::Tone || kind == Field::Ctcss;
    on_->setEnabled(tones || kind == Field::Reverse || kind == Field::Lockout);
    // Switching a tone off needs no frequency, so the list is enabled only while the box is
    // checked.
    tone_->setEnabled(tones && on_->isChecked());
    step_->setEnabled(kind == Field::Step);
    shift_->setEnabled(kind == Field::Shift);
    // Index 0 is Simplex, which has no offset; +Shift and -Shift, at 1 and 2, enable the box.
    offset_->setEnabled(kind == Field::Shift && shift_->currentIndex() > 0);
}

ChannelFieldValue TSetOnSelectedDialog::Value() const {
    ChannelFieldValue value;
    // The members below are filled whatever the kind is, disabled controls included: with Tone
    // chosen, Offset still carries 600000 from the initial 0.6. Kind tells which of them count.
    value.Kind = kFields[std::clamp(field_->currentIndex(), 0, 5)];
    value.On = on_->isChecked();
    value.ToneIndex = tone_->currentIndex();
    value.StepIndex = step_->currentIndex();
    // Choices count from 1: Simplex is 1, +Shift 2 and -Shift 3.
    value.ShiftChoice = shift_->currentIndex() + 1;
    // Converts MHz to Hz, 0.6 becoming 600000. Rounding matters because a double holds such
    // fractions only approximately, and truncating a product just below a whole number would lose
    // 1 Hz.
    value.Offset = static_cast<Hertz>(std::llround(offset_->value() * 1000000.0));
    return value;
}

} // namespace quarn

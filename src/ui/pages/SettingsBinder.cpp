/*
 * Makes a Qt control for a settings field by the field's kind and records it in bindings_ with the
 * field's index. Make has to run first, because Label, Companion, SetItemTexts, Buttons and
 * MarkTarget look the control up there by name. User changes travel from the control's signal to
 * block_.Edit; values come back when Mirror copies them out of the block. Mirror ends with
 * MirrorMarks, which turns change marks into bold captions.
 */
#include "SettingsBinder.h"

#include "ByteText.h"
#include "FittedEdit.h"
#include "SettingsForm.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>

#include <stdexcept>

namespace quarn {

namespace {

// Tells a filled masked field from an empty one: QLineEdit::text() keeps a mask's literal
// characters, so the text of an untouched field need not be empty.
bool HasDigit(const QString &text) {
    for (QChar c : text)
        if (c.isDigit())
            return true;
    return false;
}

} // namespace

SettingsBinder::SettingsBinder(SettingsBlock &block, QObject *parent)
    : QObject(parent), block_(block) {}

// The first binding wins if a name was made twice. The pointer leads into bindings_, so it must
// not be used after Make appends another binding.
SettingsBinder::Binding *SettingsBinder::Find(const char *control) {
    for (Binding &b : bindings_)
        if (block_.Field(b.Field).Control == control)
            return &b;
    return nullptr;
}

const SettingsBinder::Binding *SettingsBinder::Find(const char *control) const {
    return const_cast<SettingsBinder *>(this)->Find(control);
}

QStringList SettingsBinder::Items(const char *control) const {
    QStringList items;
    const int field = block_.FieldIndex(control);
    if (field >= 0)
        for (const std::string &item : block_.Field(field).Items)
            items << QString::fromUtf8(item);
    return items;
}

// Only texts, items and limits are set here; the control shows the block's value after the next
// Mirror. A name the block lacks throws before any widget is created.
QWidget *SettingsBinder::Make(const char *control, QWidget *parent) {
    const int field = block_.FieldIndex(control);
    if (field < 0)
        throw std::logic_error(std::string("no setting shown by ") + control);
    const SettingField &f = block_.Field(field);
    Binding binding{field, nullptr, nullptr, {}, nullptr, {}};
    switch (f.Kind) {
    case ControlKind::CheckBox: {
        auto *box = new QCheckBox(QString::fromUtf8(f.Caption), parent);
        // Toggled, not clicked: a screen reader's action toggles the box without a click. What
        // Mirror sets is set with the signals blocked.
        connect(box, &QCheckBox::toggled, this,
                [this, field](bool on) { block_.Edit(field, on ? 1 : 0); });
        binding.Widget = box;
        break;
    }
    case ControlKind::RadioGroup: {
        auto *group = new QGroupBox(QString::fromUtf8(f.Caption), parent);
        auto *grid = new QGridLayout(group);
        auto *buttons = new QButtonGroup(group);
        // At least one column, because the count divides the item index below.
        const int columns = std::max(1, f.Columns);
        for (std::size_t i = 0; i < f.Items.size(); ++i) {
            auto *button = new QRadioButton(QString::fromUtf8(f.Items[i]), group);
            button->setObjectName(QString::fromUtf8(f.Control) + QString::number(i));
            buttons->addButton(button, static_cast<int>(i));
            // The button's own signal, which Mirror blocks (the group's it would not).
            connect(button, &QAbstractButton::toggled, this, [this, field, i](bool on) {
                // A new choice toggles two buttons, the old one off and the new one on; only the
                // one going on reports, so one choice makes one edit.
                if (on)
                    block_.Edit(field, static_cast<int>(i));
            });
            // Items fill the grid row by row: with 3 columns, item 4 lands in row 1, column 1.
            grid->addWidget(button, static_cast<int>(i) / columns, static_cast<int>(i) % columns);
        }
        binding.Widget = group;
        binding.Group = buttons;
        break;
    }
    case ControlKind::TextEdit: {
        auto *edit = new QLineEdit(parent);
        if (f.MaxLength > 0)
            edit->setMaxLength(f.MaxLength);
        // textEdited fires for user input and not for setText, so text written by the program is
        // not reported as an edit.
        connect(edit, &QLineEdit::textEdited, this,
                [this, field, edit] { block_.Edit(field, Bytes(edit->text())); });
        binding.Widget = edit;
        break;
    }
    case ControlKind::SpinEdit: {
        auto *spin = new QSpinBox(parent);
        // Set before the signal is connected: a new spin box holds 0, and a minimum above 0 would
        // move it and send an edit the user never made.
        spin->setRange(f.Min, f.Max);
        spin->setSingleStep(f.Step);
        // Typing reports the value when it is complete (Enter, leaving the field), so a
        // value the block rounds does not change under the user's fingers.
        spin->setKeyboardTracking(false);
        connect(spin, &QSpinBox::valueChanged, this,
                [this, field](int value) { block_.Edit(field, value); });
        binding.Widget = spin;
        break;
    }
    case ControlKind::DropDownList: {
        auto *box = new QComboBox(parent);
        for (const std::string &item : f.Items)
            box->addItem(QString::fromUtf8(item));
        // activated comes from a user's choice, so setCurrentIndex and refilling the list cause no
        // edit.
        connect(box, &QComboBox::activated, this,
                [this, field](int index) { block_.Edit(field, index); });
        if (f.Typed) {
            // Typed text chooses the item it names when the user finishes typing; text that
            // names none gives way to the item chosen before.
            box->setEditable(true);
            // Otherwise Enter would add the typed text as a new item, and the list would no longer
            // match the field's items.
            box->setInsertPolicy(QComboBox::NoInsert);
            connect(box->lineEdit(), &QLineEdit::editingFinished, this, [this, box, field] {
                const int index = SettingsBlock::TypedItem(block_.Field(field).Items,
                                                           box->currentText().toStdString());
                if (index >= 0)
                    block_.Edit(field, index);
                // Runs in both cases, so the field ends up showing the item the block now holds,
                // whatever was typed.
                Mirror();
            });
        }
        binding.Widget = box;
        break;
    }
    }
    binding.Widget->setObjectName(control);
    // A screen reader names the control by its caption (else its setting's) unless the page
    // names it otherwise; a choice without a text by its setting and number.
    const QString caption = QString::fromUtf8(
        f.Caption.empty() ? std::string(block_.Row(block_.RowOf(field)).Caption) : f.Caption);
    if (binding.Widget->accessibleName().isEmpty() && !caption.isEmpty())
        binding.Widget->setAccessibleName(caption);
    // The text field of a list whose text can be typed is read by the list's name too.
    if (auto *box = qobject_cast<QComboBox *>(binding.Widget); box && box->lineEdit())
        box->lineEdit()->setAccessibleName(box->accessibleName());
    // Ids start at 0 but the spoken numbers at 1, so the button of item 0 is read as the caption
    // followed by 1.
    if (binding.Group)
        for (QAbstractButton *button : binding.Group->buttons())
            if (button->text().isEmpty() && button->accessibleName().isEmpty())
                button->setAccessibleName(caption + QLatin1Char(' ') +
                                          QString::number(binding.Group->id(button) + 1));
    bindings_.push_back(binding);
    return binding.Widget;
}

// Call it after Make for the same name. Without a binding the label is still returned, but it gets
// no buddy and does not follow the control's visibility.
QLabel *SettingsBinder::Label(const char *control, const QString &text, const char *name,
                              QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    if (Binding *b = Find(control)) {
        b->Companions.push_back(label);
        label->setBuddy(b->Widget);
    }
    return label;
}

// An unknown name is ignored. The first label with the "explanation" property becomes the field's
// note, and its text at that moment is kept as the base for later hints.
void SettingsBinder::Companion(const char *control, QWidget *widget) {
    Binding *b = Find(control);
    if (!b)
        return;
    b->Companions.push_back(widget);
    auto *note = qobject_cast<QLabel *>(widget);
    if (note && note->property("explanation").toBool() && !b->Note) {
        b->Note = note;
        b->Explanation = note->text();
        MirrorFitNote(*b);
    }
}

// Starts from the kept Explanation each time, so hints replace one another rather than pile up,
// and an empty hint restores the plain text.
void SettingsBinder::MirrorFitNote(const Binding &binding) {
    if (!binding.Note)
        return;
    const std::string fit = block_.FitNote(binding.Field);
    const QString text =
        fit.empty() ? binding.Explanation : binding.Explanation + QLatin1Char('\n') + Show(fit);
    if (binding.Note->text() != text)
        SettingsForm::SetNoteText(binding.Note, text);
}

void SettingsBinder::SetItemTexts(const char *control, const QStringList &items) {
    Binding *b = Find(control);
    auto *box = b ? qobject_cast<QComboBox *>(b->Widget) : nullptr;
    if (!box)
        return;
    QSignalBlocker block(box);
    // clear() drops the current index, so it is saved and put back. The new texts must keep the
    // old order for the index to mean the same item.
    const int index = box->currentIndex();
    box->clear();
    box->addItems(items);
    box->setCurrentIndex(index);
}

QList<QAbstractButton *> SettingsBinder::Buttons(const char *control) const {
    const Binding *b = Find(control);
    return b && b->Group ? b->Group->buttons() : QList<QAbstractButton *>{};
}

void SettingsBinder::Mirror() {
    for (Binding &b : bindings_) {
        const SettingsBlock::Value &v = block_.At(b.Field);
        QWidget *w = b.Widget;
        QSignalBlocker block(w);
        switch (block_.Field(b.Field).Kind) {
        case ControlKind::CheckBox:
            static_cast<QCheckBox *>(w)->setChecked(v.Number == 1);
            break;
        case ControlKind::RadioGroup:
            for (QAbstractButton *button : b.Group->buttons()) {
                // The blocker above covers only the group box; the buttons send the edits, so each
                // needs its own.
                QSignalBlocker blockButton(button);
                // An exclusive group refuses to uncheck its checked button directly.
                b.Group->setExclusive(false);
                // Each button is set on its own, so a number that matches no id leaves the whole
                // group unchecked.
                button->setChecked(b.Group->id(button) == v.Number);
                b.Group->setExclusive(true);
            }
            break;
        case ControlKind::TextEdit: {
            auto *edit = static_cast<QLineEdit *>(w);
            const QString text = Show(v.Text);
            // Setting an equal text again would move the caret while the user types; a masked
            // field without digits is the block's empty text.
            const bool same =
                edit->text() == text ||
                (v.Text.empty() && !edit->inputMask().isEmpty() && !HasDigit(edit->text()));
            if (!same)
                ShowFittedText(edit, text);
            MirrorFitNote(b);
            break;
        }
        case ControlKind::SpinEdit:
            static_cast<QSpinBox *>(w)->setValue(v.Number);
            break;
        case ControlKind::DropDownList: {
            auto *box = static_cast<QComboBox *>(w);
            // A number past the end shows no choice: 5 in a list of 4 items becomes -1.
            const int index = v.Number < box->count() ? v.Number : -1;
            box->setCurrentIndex(index);
            // An editable list may still show text that named no item.
            if (box->isEditable())
                box->setEditText(index >= 0 ? box->itemText(index) : QString());
            break;
        }
        }
        const bool visible = block_.Visible(b.Field);
        w->setVisible(visible);
        for (QWidget *companion : b.Companions)
            companion->setVisible(visible);
        // Companions follow the visibility alone; the enabled state is set on the control only.
        w->setEnabled(block_.Enabled(b.Field));
    }
    MirrorMarks();
}

QWidget *SettingsBinder::MarkTarget(const Binding &binding,
                                    const QHash<QWidget *, QLabel *> &captions) const {
    if (QLabel *label = captions.value(binding.Widget))
        return label;
    return binding.Widget;
}

QHash<QWidget *, QLabel *> SettingsBinder::Captions() const {
    // Looked up each time: a page may lay its captions out after the controls were made.
    QHash<QWidget *, QLabel *> captions;
    // The search covers the binder's parent, so the binder must be parented to the page. Without a
    // widget as parent the map stays empty and marks fall on the controls themselves.
    auto *page = qobject_cast<QWidget *>(parent());
    if (!page)
        return captions;
    for (QLabel *label : page->findChildren<QLabel *>())
        if (label->buddy())
            captions.insert(label->buddy(), label);
    return captions;
}

QWidget *SettingsBinder::MarkTarget(const char *control) const {
    const Binding *b = Find(control);
    return b ? MarkTarget(*b, Captions()) : nullptr;
}

void SettingsBinder::MirrorMarks() {
    const QHash<QWidget *, QLabel *> captions = Captions();
    for (const Binding &b : bindings_) {
        // Marks are kept by row, so the field index goes through RowOf first.
        const bool marked = block_.ChangeMark(block_.RowOf(b.Field));
        ShowMark(MarkTarget(b, captions), marked);
    }
}

// Returns early when the font already fits, which spares a needless font change. On a group box Qt
// passes the bold font on to the buttons inside.
void SettingsBinder::ShowMark(QWidget *target, bool marked) {
    if (!target || target->font().bold() == marked)
        return;
    QFont font = target->font();
    font.setBold(marked);
    target->setFont(font);
}

QWidget *SettingsBinder::CaptionOf(QWidget *control, QWidget *page) {
    for (QLabel *label : page->findChildren<QLabel *>())
        if (label->buddy() == control)
            return label;
    return control;
}

} // namespace quarn

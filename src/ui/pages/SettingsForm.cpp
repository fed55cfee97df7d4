/*
 * Builds a settings page from nested layouts: a horizontal one on the sheet, vertical columns in
 * it, and groups with their own grid in each column. Rows go into the current grid at row_, and a
 * note takes the row after its control. Note places itself by labelled_ and indent_, so the row
 * methods set these before calling it. Group and NextColumn move the insertion point, so the order
 * of calls is the order on the page.
 */
#include "SettingsForm.h"

#include "ReadableHint.h"
#include "SettingsBinder.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace quarn {

SettingsForm::SettingsForm(QWidget *sheet, SettingsBinder *binder)
    : sheet_(sheet), binder_(binder), page_(new QHBoxLayout(sheet)) {
    page_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    page_->setSpacing(24);
    NextColumn();
}

// Clearing grid_ makes the next row open a group in the new column. Until then Parent() still
// returns the earlier box, so call Group before creating controls by hand.
void SettingsForm::NextColumn() {
    column_ = new QVBoxLayout;
    column_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    page_->addLayout(column_);
    grid_ = nullptr;
}

QWidget *SettingsForm::Group(const QString &title, const char *name) {
    QWidget *box = title.isEmpty() ? new QWidget(sheet_) : new QGroupBox(title, sheet_);
    if (name)
        box->setObjectName(name);
    box->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
    grid_ = new QGridLayout(box);
    if (title.isEmpty())
        grid_->setContentsMargins(0, 0, 0, 0);
    grid_->setVerticalSpacing(2);
    // The third column holds no control and takes the spare width, so labels and controls stay
    // together at the left.
    grid_->setColumnStretch(2, 1);
    row_ = 0;
    group_ = box;
    column_->addWidget(box, 0, Qt::AlignLeft | Qt::AlignTop);
    return box;
}

// Opens an untitled group when none is current, so a row can follow construction or NextColumn
// directly.
QGridLayout *SettingsForm::Grid() {
    if (!grid_)
        Group(QString());
    return grid_;
}

int SettingsForm::TextWidth(const QWidget *field, int chars) {
    // An average character plus the frame and the caret's margin.
    const int average = field->fontMetrics().averageCharWidth();
    const int wide = field->fontMetrics().horizontalAdvance(QLatin1Char('W'));
    // Counts each character as halfway between an average one and a W. With widths 7 and 11, a 1
    // pixel frame and 10 characters: 10 * 18 / 2 + 2 + 10 = 102 pixels.
    return chars * (average + wide) / 2 +
           2 * field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + 10;
}

QWidget *SettingsForm::Setting(const char *control, const QString &label, const char *labelName,
                               const QString &note, int chars) {
    // Grid() comes first because it may create the box that group_ then supplies as parent. Label
    // follows Make because it looks up the new binding.
    QGridLayout *grid = Grid();
    QWidget *field = binder_->Make(control, group_);
    if (chars > 0)
        field->setFixedWidth(TextWidth(field, chars));
    if (auto *box = qobject_cast<QComboBox *>(field))
        box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    QLabel *caption = binder_->Label(control, label, labelName, group_);
    grid->addWidget(caption, row_, 0, Qt::AlignLeft | Qt::AlignVCenter);
    grid->addWidget(field, row_, 1, Qt::AlignLeft | Qt::AlignVCenter);
    ++row_;
    labelled_ = true;
    Note(note, control);
    return field;
}

QWidget *SettingsForm::Captioned(const char *control, const QString &note) {
    QWidget *field = binder_->Make(control, Grid()->parentWidget());
    // The empty note adds nothing here; the real one follows with the control's name, so that the
    // binder can show and hide it.
    Whole(field, QString());
    Note(note, control);
    return field;
}

void SettingsForm::Row(QLabel *label, QLayout *controls, const QString &note) {
    QGridLayout *grid = Grid();
    grid->addWidget(label, row_, 0, Qt::AlignLeft | Qt::AlignVCenter);
    grid->addLayout(controls, row_, 1, Qt::AlignLeft | Qt::AlignVCenter);
    ++row_;
    labelled_ = true;
    Note(note);
}

void SettingsForm::Row(QLabel *label, QWidget *control, const QString &note) {
    QGridLayout *grid = Grid();
    grid->addWidget(label, row_, 0, Qt::AlignLeft | Qt::AlignVCenter);
    grid->addWidget(control, row_, 1, Qt::AlignLeft | Qt::AlignVCenter);
    ++row_;
    labelled_ = true;
    Note(note);
}

void SettingsForm::Whole(QWidget *control, const QString &note) {
    Grid()->addWidget(control, row_, 0, 1, 2, Qt::AlignLeft | Qt::AlignTop);
    ++row_;
    labelled_ = false;
    // A check box's explanation starts under its caption, not under its box.
    indent_ = control->inherits("QCheckBox")
                  ? control->style()->pixelMetric(QStyle::PM_IndicatorWidth) +
                        control->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing)
                  : 0;
    Note(note);
}

QLabel *SettingsForm::Note(const QString &text, const char *control) {
    if (text.isEmpty())
        return nullptr;
    QGridLayout *grid = Grid();
    auto *note = new QLabel(text, grid->parentWidget());
    note->setObjectName(control ? QString::fromLatin1(control) + "Note" : QString("Note"));
    // SettingsBinder::Companion recognises a note by this property.
    note->setProperty("explanation", true);
    note->setWordWrap(true);
    QFont small = note->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    note->setFont(small);
    // Grey, but readable in light and dark palettes.
    ShowAsReadableHint(note);
    QSizePolicy fixed(QSizePolicy::Fixed, QSizePolicy::Fixed);
    fixed.setHeightForWidth(false);
    note->setSizePolicy(fixed);
    // Beside a label column the note starts at column 1 and spans 2; under a whole-width control
    // it starts at 0 and spans 3.
    const int column = labelled_ ? 1 : 0;
    note->setContentsMargins(labelled_ ? 0 : indent_, 0, 0, 6);
    // Font and margins must be final by now, since the size is computed from both.
    SetNoteText(note, text);
    grid->addWidget(note, row_, column, 1, 3 - column, Qt::AlignLeft | Qt::AlignTop);
    ++row_;
    if (control && binder_)
        binder_->Companion(control, note);
    return note;
}

void SettingsForm::SetNoteText(QLabel *note, const QString &text) {
    note->setText(text);
    // A note wraps at a readable width and takes the height of its lines. Its size is fixed
    // here, so the layout need not trade heights for widths (which cut wrapped labels short
    // in a group that keeps its natural size).
    const int readable = note->fontMetrics().averageCharWidth() * 64;
    int longest = 0;
    for (const QString &line : text.split(QLatin1Char('\n')))
        longest = std::max(longest, note->fontMetrics().horizontalAdvance(line));
    // With an average width of 6 the limit is 384: a longest line of 200 gives 204, while one of
    // 900 gives 384 and wraps.
    const int width = std::min(readable, longest + 4);
    const QMargins m = note->contentsMargins();
    note->setFixedSize(width + m.left(), note->heightForWidth(width + m.left()));
}

} // namespace quarn

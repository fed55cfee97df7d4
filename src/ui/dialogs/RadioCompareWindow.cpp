/*
 * Lists the differences between radio and window with a check box each, and passes the checked
 * ones to one of two callbacks. Show keeps a copy of the changes and adds one row for each, in the
 * same order, so row i stands for changes_[i]; CheckedEntries depends on that match. A changed
 * check mark leads to UpdateButtons, which enables both actions or neither. The window alters no
 * data itself.
 */
#include "RadioCompareWindow.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace quarn {

TRadioCompareWindow::TRadioCompareWindow(QWidget *parent) : QDialog(parent) {
    setObjectName("RadioCompareWindow");
    setWindowTitle(tr("Compare with radio"));
    setModal(false);
    heading_ = new QLabel(this);
    heading_->setObjectName("RadioCompareHeading");
    heading_->setWordWrap(true);
    list_ = new QListWidget(this);
    list_->setObjectName("RadioCompareList");
    list_->setAccessibleName(tr("Differences, from the radio to the window"));
    list_->setMinimumSize(560, 320);
    heading_->setBuddy(list_);
    take_ = new QPushButton(tr("&Take the radio's values"), this);
    take_->setObjectName("TakeRadioValues");
    take_->setToolTip(tr("Put the radio's values of the checked entries into the window"));
    write_ = new QPushButton(tr("&Write the window's values"), this);
    write_->setObjectName("WriteWindowValues");
    write_->setToolTip(tr("Write the window's values of the checked entries to the radio"));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->addButton(take_, QDialogButtonBox::ActionRole);
    buttons->addButton(write_, QDialogButtonBox::ActionRole);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    connect(take_, &QPushButton::clicked, this, [this] {
        // An unset callback makes the button do nothing. CheckedEntries builds a new vector, so
        // the callback may call Show again while it still uses the entries.
        if (TakeRadioValues)
            TakeRadioValues(CheckedEntries());
    });
    connect(write_, &QPushButton::clicked, this, [this] {
        if (WriteWindowValues)
            WriteWindowValues(CheckedEntries());
    });
    connect(list_, &QListWidget::itemChanged, this, [this] { UpdateButtons(); });
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(heading_);
    layout->addWidget(list_);
    layout->addWidget(buttons);
}

void TRadioCompareWindow::Show(const std::vector<EntryChange> &changes) {
    // Stored before the rows are made: setCheckState below emits itemChanged, which runs
    // CheckedEntries on changes_ while the list is still filling.
    changes_ = changes;
    list_->clear();
    for (const EntryChange &change : changes_) {
        auto *item = new QListWidgetItem(QString::fromStdString(change.Text), list_);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
    // The plus binds tighter than the conditional, so the closing request is added only when there
    // are differences; three changes give "3 differences." followed by it.
    heading_->setText(changes_.empty()
                          ? tr("The radio holds what the window shows.")
                          : (changes_.size() == 1
                                 ? tr("From the radio to the window, 1 difference.")
                                 : tr("From the radio to the window, %1 differences.")
                                       .arg(changes_.size())) +
                                tr(" Check the entries to take or to write:"));
    if (list_->count() > 0)
        list_->setCurrentRow(0);
    // With no changes no itemChanged arrives, and the buttons would keep their state from the
    // previous compare.
    UpdateButtons();
    show();
    raise();
    activateWindow();
    list_->setFocus();
}

std::vector<ImageEntry> TRadioCompareWindow::CheckedEntries() const {
    std::vector<ImageEntry> entries;
    for (int i = 0; i < list_->count() && i < static_cast<int>(changes_.size()); ++i)
        if (list_->item(i)->checkState() == Qt::Checked) {
            // One line can stand for several entries: two checked lines holding 1 and 3 entries
            // return 4, in list order.
            const auto &more = changes_[static_cast<std::size_t>(i)].Entries;
            entries.insert(entries.end(), more.begin(), more.end());
        }
    return entries;
}

int TRadioCompareWindow::LineCount() const {
    return list_->count();
}

void TRadioCompareWindow::SetChecked(int line, bool checked) {
    // The line must be from 0 to LineCount() - 1, as item() returns null elsewhere. A changed
    // state also updates the buttons through itemChanged.
    list_->item(line)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void TRadioCompareWindow::UpdateButtons() {
    const bool any = !CheckedEntries().empty();
    take_->setEnabled(any);
    write_->setEnabled(any);
}

} // namespace quarn

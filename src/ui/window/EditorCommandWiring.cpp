/*
 * Connects the memory editor's widgets to the objects that carry out their commands: spin buttons
 * and the VFO pop-up to the frequency rules, list actions to the channel list commands, Undo and
 * Redo to the page. The channel selection exists both in the grid and in the image;
 * ReportSelection copies it one way and MirrorSelection the other. An application-wide event
 * filter guards the three masked frequency fields, so a half typed value is not left, and
 * remembers each field's text on entry for Esc. The constructor looks up the widgets first, then
 * builds menus and installs the filter, which rely on them.
 */
#include "EditorCommandWiring.h"

#include "ByteText.h"
#include "EntryHints.h"
#include "EntryMasks.h"
#include "SetOnSelectedDialog.h"
#include "SpinButton.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolTip>

#include <algorithm>

namespace quarn {

namespace {

// The named widgets must exist before this object is made, since each is looked up once during
// construction and used without a further check.
template <typename T> T *Child(QWidget *parent, const char *name) {
    T *child = parent->findChild<T *>(QString::fromLatin1(name));
    Q_ASSERT(child);
    return child;
}

} // namespace

EditorCommandWiring::EditorCommandWiring(RadioImage &image, MemoryEditorPage &page,
                                         QWidget *memoryPage, QWidget *window)
    : QObject(window), image_(image), page_(page), memoryPage_(memoryPage), window_(window),
      rules_(image), commands_(image, page) {
    channelGrid_ = Child<QTableWidget>(memoryPage, "ChannelStringGrid");
    rxFreqEdit_ = Child<QLineEdit>(memoryPage, "RxFreqEdit");
    txFreqEdit_ = Child<QLineEdit>(memoryPage, "TxFreqEdit");
    offsetFreqEdit_ = Child<QLineEdit>(memoryPage, "OffsetFreqEdit");
    editorPanel_ = Child<QWidget>(memoryPage, "EditorPanel");
    // The page refuses a name typed past its length (it puts the text back), and takes a
    // character no byte holds as "?"; say why. This runs after the page's own handler, so the
    // editor already holds what was taken.
    auto *nameEdit = Child<QLineEdit>(memoryPage, "MemoryNameEdit");
    // A text over the length limit that differs from the stored name was not taken whole, so the
    // hint is about the cut. In the other cases NotHeld decides whether there is anything to say;
    // an empty hint is dropped by Hint.
    connect(nameEdit, &QLineEdit::textEdited, this, [this](const QString &typed) {
        const std::string bytes = Bytes(typed);
        std::string hint;
        if (bytes.size() > EditorControls::kTypedNameLength &&
            bytes != image_.Editor.Controls.MemoryNameEdit)
            hint = EntryHints::NameCut(static_cast<int>(EditorControls::kTypedNameLength));
        else
            hint = EntryHints::NotHeld(typed.toStdString());
        Hint(hint);
    });
    // The DTMF code and name are fitted as they are typed; the page says what changed.
    page_.ShowHint = [this](const std::string &hint) { Hint(hint); };
    popupMenu1_ = Child<QMenu>(memoryPage, "PopupMenu1");
    popupMenu2_ = Child<QMenu>(memoryPage, "PopupMenu2");

    // AskInsertDrop, when set, answers in place of the message box. The box has No as its default,
    // so a stray Enter does not push channels off the end.
    commands_.ConfirmInsertDrop = [this](int dropped) {
        if (AskInsertDrop)
            return AskInsertDrop(dropped);
        const QString text =
            dropped == 1 ? tr("Inserting pushes 1 filled channel past 199, where it is lost.")
                         : tr("Inserting pushes %1 filled channels past 199, where they are lost.")
                               .arg(dropped);
        return QMessageBox::question(window_, tr("Insert"), text + "\n" + tr("Insert anyway?"),
                                     QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::No) == QMessageBox::Yes;
    };

    // The list works on one range of rows.
    channelGrid_->setSelectionMode(QAbstractItemView::ContiguousSelection);
    connect(channelGrid_, &QTableWidget::itemSelectionChanged, this,
            &EditorCommandWiring::ReportSelection);

    // ConnectPopups has to run before BuildEditMenu, because it fills listActions_, from which the
    // menu takes its items.
    ConnectSpinButtons();
    ConnectPopups();
    BuildEditMenu();

    // Looked up before the filter is installed, as the filter compares the target of a press with
    // both lists.
    rxStepComboBox_ = Child<QComboBox>(memoryPage, "RxStepComboBox");
    txStepComboBox_ = Child<QComboBox>(memoryPage, "TxStepComboBox");
    // One filter for the whole program: presses anywhere in the window are checked while a
    // frequency is half typed, and a step list's popup takes the second click of a double
    // click.
    qApp->installEventFilter(this);
    // Whether the list actions apply depends on the grid being on the open page, so a page change
    // recomputes them with the last known transfer state.
    if (auto *pages = window->findChild<QTabWidget *>("PageControl1"))
        connect(pages, &QTabWidget::currentChanged, this,
                [this] { UpdateStates(transferRunning_); });
}

void EditorCommandWiring::ConnectSpinButtons() {
    struct Spin {
        const char *name;
        void (FrequencyEntryRules::*up)();
        void (FrequencyEntryRules::*down)();
    };
    const Spin spins[] = {
        {"RxSpinButton", &FrequencyEntryRules::RxSpinButtonUpClick,
         &FrequencyEntryRules::RxSpinButtonDownClick},
        {"RxUnitSpinButton", &FrequencyEntryRules::RxUnitSpinButtonUpClick,
         &FrequencyEntryRules::RxUnitSpinButtonDownClick},
        {"TxSpinButton", &FrequencyEntryRules::TxSpinButtonUpClick,
         &FrequencyEntryRules::TxSpinButtonDownClick},
        {"TxUnitSpinButton", &FrequencyEntryRules::TxUnitSpinButtonUpClick,
         &FrequencyEntryRules::TxUnitSpinButtonDownClick},
        {"OffsetSpinButton", &FrequencyEntryRules::OffsetSpinButtonUpClick,
         &FrequencyEntryRules::OffsetSpinButtonDownClick},
        {"OffsetUnitSpinButton", &FrequencyEntryRules::OffsetUnitSpinButtonUpClick,
         &FrequencyEntryRules::OffsetUnitSpinButtonDownClick},
    };
    for (const Spin &spin : spins) {
        auto *button = Child<TCSpinButton>(memoryPage_, spin.name);
        // The member pointer is copied into the lambda, because the table that spin refers to is
        // gone once this function returns.
        connect(button, &TCSpinButton::UpClick, this, [this, up = spin.up] { (rules_.*up)(); });
        connect(button, &TCSpinButton::DownClick, this,
                [this, down = spin.down] { (rules_.*down)(); });
    }
}

// Runs a command, then shows in the grid the selection it left in the image, and last recomputes
// the action states. The order matters: both later steps read what the command has changed.
void EditorCommandWiring::Run(const std::function<void()> &command) {
    command();
    MirrorSelection();
    UpdateStates(transferRunning_);
}

void EditorCommandWiring::ConnectPopups() {
    struct Item {
        const char *name;
        const char *caption; // with its mnemonic, unique in the pop-up and the "&Edit" menu
        // Null for the item that first needs a dialog; it is connected to SetOnSelected instead.
        void (ChannelListCommands::*handler)();
        // An empty sequence leaves the action without a shortcut.
        QKeySequence keys;
    };
    const Item items[] = {
        {"Copy1", QT_TR_NOOP("&Copy"), &ChannelListCommands::Copy1Click,
         QKeySequence(Qt::CTRL | Qt::Key_C)},
        {"CutandClear1", QT_TR_NOOP("Cu&t and Clear"), &ChannelListCommands::CutandClear1Click,
         QKeySequence(Qt::CTRL | Qt::Key_X)},
        {"CutandShrink1", QT_TR_NOOP("Cut and &Shrink"), &ChannelListCommands::CutandShrink1Click,
         QKeySequence()},
        // Only in the "&Edit" menu: the pop-up keeps its own items.
        {"Delete1", QT_TR_NOOP("&Delete"), &ChannelListCommands::Delete1Click,
         QKeySequence(Qt::Key_Delete)},
        {"Insert1", QT_TR_NOOP("&Insert"), &ChannelListCommands::Insert1Click,
         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V)},
        {"Overwrite1", QT_TR_NOOP("&Overwrite"), &ChannelListCommands::Overwrite1Click,
         QKeySequence(Qt::CTRL | Qt::Key_V)},
        {"SortbyName1", QT_TR_NOOP("Sort by &Name"), &ChannelListCommands::SortbyName1Click,
         QKeySequence()},
        {"SortbyFreq1", QT_TR_NOOP("Sort by &Freq"), &ChannelListCommands::SortbyFreq1Click,
         QKeySequence()},
        // Edits of many channels at once, also in the pop-up.
        {"PasteIntoFree1", QT_TR_NOOP("&Paste into free channels"),
         &ChannelListCommands::PasteIntoFree1Click, QKeySequence()},
        {"SetOnSelected1", QT_TR_NOOP("Set on se&lected channels..."), nullptr, QKeySequence()},
    };
    for (const Item &item : items) {
        QAction *action = nullptr;
        for (QAction *a : popupMenu1_->actions())
            if (a->objectName() == QLatin1String(item.name))
                action = a;
        // An item the pop-up already has is reused, so pop-up and menu share one action and one
        // enabled state. Of those created here, only the free channel paste and the dialog item
        // join the pop-up; Delete1 meets neither test and stays out.
        if (!action) {
            action = new QAction(channelGrid_);
            action->setObjectName(QLatin1String(item.name));
            if (item.handler == &ChannelListCommands::PasteIntoFree1Click)
                popupMenu1_->addSeparator();
            if (!item.handler || item.handler == &ChannelListCommands::PasteIntoFree1Click)
                popupMenu1_->addAction(action);
        }
        action->setText(tr(item.caption));
        // The shortcuts work only while the grid has the focus, so Ctrl+C in a text field
        // or the packet terminal stays theirs.
        action->setShortcut(item.keys);
        action->setShortcutContext(Qt::WidgetShortcut);
        // WidgetShortcut goes by the widgets that hold the action, so without this the keys would
        // not work in the grid.
        channelGrid_->addAction(action);
        if (item.handler)
            connect(action, &QAction::triggered, this, [this, handler = item.handler] {
                Run([this, handler] { (commands_.*handler)(); });
            });
        else
            connect(action, &QAction::triggered, this, &EditorCommandWiring::SetOnSelected);
        // The order of the table is kept, since BuildEditMenu adds the actions in this order and
        // sets its separators by name.
        listActions_.push_back(action);
    }
    commands_.Report = [this](const std::string &why) { Hint(why); };

    for (QAction *a : popupMenu2_->actions()) {
        const QString text = a->text(); // "VFO &1": the digit is the sixth character
        // "VFO &3" gives 3. A shorter text gives -1, and so does a sixth character that is not a
        // digit, as digitValue returns -1 for it.
        const int n = text.size() >= 6 ? text.at(5).digitValue() : -1;
        connect(a, &QAction::triggered, this, [this, n] { rules_.VFO11Click(n); });
    }

    // Opens the pop-up under the current cell. Without a current cell visualRect is invalid, and
    // the lower left corner of the viewport is used.
    AddKeyboardPopup(channelGrid_, [this] {
        QRect cell = channelGrid_->visualRect(channelGrid_->currentIndex());
        if (!cell.isValid())
            cell = channelGrid_->viewport()->rect();
        popupMenu1_->popup(channelGrid_->viewport()->mapToGlobal(cell.bottomLeft()));
    });
    // Sends the field's own context menu signal, so the keyboard takes the same path as a right
    // click under Qt's custom context menu policy.
    AddKeyboardPopup(rxFreqEdit_, [this] {
        emit rxFreqEdit_->customContextMenuRequested(rxFreqEdit_->rect().bottomLeft());
    });
}

// The dialog runs before Run is entered, so cancelling changes no channel and leaves the selection
// and action states alone.
void EditorCommandWiring::SetOnSelected() {
    TSetOnSelectedDialog dialog(window_);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const ChannelFieldValue value = dialog.Value();
    Run([this, value] { commands_.SetOnSelected(value); });
}

// Adds one action for the Menu key and one for Shift+F10. The widget owns both, so they last as
// long as it does, and they fire only while it has the focus.
void EditorCommandWiring::AddKeyboardPopup(QWidget *widget, const std::function<void()> &open) {
    for (const QKeySequence &keys :
         {QKeySequence(Qt::Key_Menu), QKeySequence(Qt::SHIFT | Qt::Key_F10)}) {
        auto *action = new QAction(widget);
        action->setShortcut(keys);
        action->setShortcutContext(Qt::WidgetShortcut);
        widget->addAction(action);
        connect(action, &QAction::triggered, this, open);
    }
}

// Undo and Redo keep Qt's default shortcut context and work throughout the window, while the list
// actions added below keep the grid-only context from ConnectPopups.
void EditorCommandWiring::BuildEditMenu() {
    editMenu_ = new QMenu(tr("&Edit"), window_);
    editMenu_->setObjectName("Edit1");
    editMenu_->menuAction()->setObjectName("Edit1");
    undo1_ = editMenu_->addAction(tr("&Undo"));
    undo1_->setObjectName("Undo1");
    undo1_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    redo1_ = editMenu_->addAction(tr("&Redo"));
    redo1_->setObjectName("Redo1");
    // The menu shows the first shortcut: Ctrl+Y, which users of most desktops look for; the
    // platform's own redo keys (Ctrl+Shift+Z on most) work too.
    QList<QKeySequence> redoKeys{QKeySequence(Qt::CTRL | Qt::Key_Y)};
    // Keys already in the list are skipped, so a platform that itself names Ctrl+Y or Ctrl+Shift+Z
    // as redo does not enter it twice.
    for (const QKeySequence &keys :
         QKeySequence::keyBindings(QKeySequence::Redo) +
             QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)})
        if (!redoKeys.contains(keys))
            redoKeys << keys;
    redo1_->setShortcuts(redoKeys);
    connect(undo1_, &QAction::triggered, this, [this] { Run([this] { page_.Undo(); }); });
    connect(redo1_, &QAction::triggered, this, [this] { Run([this] { page_.Redo(); }); });
    editMenu_->addSeparator();
    for (QAction *action : listActions_) {
        // The list's pop-up items, grouped the same way, with Delete beside the cuts.
        const QString name = action->objectName();
        if (name == "CutandClear1" || name == "Insert1" || name == "SortbyName1" ||
            name == "PasteIntoFree1")
            editMenu_->addSeparator();
        editMenu_->addAction(action);
    }
    // The menu is not yet visible when this signal comes, so UpdateStates treats it as closed and
    // arms both actions. The exact states therefore have to be set after that call.
    connect(editMenu_, &QMenu::aboutToShow, this, [this] {
        UpdateStates(transferRunning_);
        undo1_->setEnabled(!transferRunning_ && image_.History.CanUndo());
        redo1_->setEnabled(!transferRunning_ && image_.History.CanRedo());
    });
    // A disabled action ignores its shortcut. Without arming both again here, an Undo greyed out
    // in the open menu would stay dead after a later edit until the next UpdateStates.
    connect(editMenu_, &QMenu::aboutToHide, this, [this] {
        undo1_->setEnabled(!transferRunning_);
        redo1_->setEnabled(!transferRunning_);
    });
}

// Keeps the transfer state it is given, so that callers with no news about a transfer can pass
// transferRunning_ back in.
void EditorCommandWiring::UpdateStates(bool transferRunning) {
    transferRunning_ = transferRunning;
    // Changes on the settings pages reach the history without telling this object, so the
    // shortcuts stay armed and Undo with nothing to undo does nothing; the open menu shows the
    // exact state.
    const bool menuOpen = editMenu_->isVisible();
    undo1_->setEnabled(!transferRunning && (!menuOpen || image_.History.CanUndo()));
    redo1_->setEnabled(!transferRunning && (!menuOpen || image_.History.CanRedo()));
    undo1_->setToolTip(QString::fromStdString(image_.History.UndoLabel()));
    redo1_->setToolTip(QString::fromStdString(image_.History.RedoLabel()));
    // isVisibleTo leaves the window's own state out: a grid in a window not yet shown still
    // counts, one on a tab page that is not open does not.
    const bool channels = image_.Editor.ChannelsShown() && channelGrid_->isVisibleTo(window_);
    for (QAction *a : listActions_) {
        const QString name = a->objectName();
        bool enabled = channels;
        // Cut and Shrink and Insert need the page's consent as well as a visible channel list.
        if (name == "CutandShrink1")
            enabled = enabled && page_.CutandShrinkEnabled();
        if (name == "Insert1")
            enabled = enabled && page_.InsertEnabled();
        a->setEnabled(enabled);
    }
}

// Copies the grid's selection into the image, which counts rows from 1: grid rows 4 to 6 become 5
// to 7. With nothing selected the current row stands for the range, and without a current row the
// image keeps its old range.
void EditorCommandWiring::ReportSelection() {
    const QList<QTableWidgetSelectionRange> ranges = channelGrid_->selectedRanges();
    int top = channelGrid_->currentRow();
    int bottom = top;
    // One contiguous block of rows, which Qt may report as several ranges of columns.
    if (!ranges.isEmpty()) {
        // The bounds start from the first range, not the current row, because the current row may
        // lie outside the selection.
        top = ranges.first().topRow();
        bottom = ranges.first().bottomRow();
        for (const QTableWidgetSelectionRange &range : ranges) {
            top = std::min(top, range.topRow());
            bottom = std::max(bottom, range.bottomRow());
        }
    }
    if (top < 0)
        return;
    image_.Editor.ChannelSelectionTop = top + 1;
    image_.Editor.ChannelSelectionBottom = bottom + 1;
}

// The way back from ReportSelection. The image may hold the ends in either order, so 7 and 5
// become grid rows 6 and 4, and min and max select rows 4 to 6.
void EditorCommandWiring::MirrorSelection() {
    const int top = image_.Editor.ChannelSelectionTop - 1;
    const int bottom = image_.Editor.ChannelSelectionBottom - 1;
    const QList<QTableWidgetSelectionRange> ranges = channelGrid_->selectedRanges();
    // A grid that already shows these rows is left alone, which also keeps a selection of only
    // some columns as it is.
    if (ranges.size() == 1 && ranges.first().topRow() == std::min(top, bottom) &&
        ranges.first().bottomRow() == std::max(top, bottom))
        return;
    // If signals were let through, clearSelection would bring ReportSelection to write the current
    // row over the range in the image.
    QSignalBlocker block(channelGrid_);
    channelGrid_->clearSelection();
    channelGrid_->setRangeSelected(QTableWidgetSelectionRange(std::min(top, bottom), 0,
                                                              std::max(top, bottom),
                                                              channelGrid_->columnCount() - 1),
                                   true);
}

// Gives the frequency field that has the focus, or null when the focus is anywhere else.
QLineEdit *EditorCommandWiring::FocusedMaskedEdit() const {
    QWidget *focus = QApplication::focusWidget();
    if (focus == rxFreqEdit_ || focus == txFreqEdit_ || focus == offsetFreqEdit_)
        return static_cast<QLineEdit *>(focus);
    return nullptr;
}

// Tells whether the field's text is complete enough to be left. The offset field's mask depends on
// its text, while receive and transmit share one mask.
bool EditorCommandWiring::MayLeave(QLineEdit *edit) const {
    const char separator = image_.Editor.Controls.Separator;
    // displayText keeps the mask's blanks, which text() would strip, so the check can see which
    // places are unfilled.
    const std::string text = Bytes(edit->displayText());
    const std::string mask = edit == offsetFreqEdit_
                                 ? FrequencyEntryRules::OffsetEditMask(text, separator)
                                 : EntryMasks::ForSeparator(separator).RxFreqEdit;
    return FrequencyEntryRules::MayLeaveMaskedEdit(mask, text, edit->isModified());
}

// Only tells the user. The caller has to hold the focus and stop the event itself.
void EditorCommandWiring::RefuseLeaving(QLineEdit *edit) {
    QApplication::beep();
    QToolTip::showText(edit->mapToGlobal(edit->rect().bottomLeft()),
                       tr("Fill in every digit before the separator, or press Esc to take "
                          "back the change."),
                       edit);
}

// Writes the text to the editor's controls in the image and lets the observer know, instead of
// setting the field directly. An edit that is neither receive nor transmit is taken for the
// offset, so pass only one of the three.
void EditorCommandWiring::SetEditText(QLineEdit *edit, const QString &text) {
    EditorControls &c = image_.Editor.Controls;
    const std::string bytes = Bytes(text);
    if (edit == rxFreqEdit_)
        c.SetRxFreqText(bytes);
    else if (edit == txFreqEdit_)
        c.SetTxFreqText(bytes);
    else
        c.SetOffsetText(bytes);
    if (image_.Observer)
        image_.Observer->EditorChanged();
    // Cleared after the observer has run, so the field ends up unmodified whatever the update did
    // to it.
    edit->setModified(false);
}

// An empty hint means there is nothing to say, so callers can pass on a result without testing it.
void EditorCommandWiring::Hint(const std::string &hint) {
    if (!hint.empty() && ShowHint)
        ShowHint(hint);
}

// Runs the exit rules for the receive or transmit field and then explains a value that came out
// different. A hint about a band move goes first; the step hint is given only when there is none.
void EditorCommandWiring::LeaveFrequencyEdit(QLineEdit *edit) {
    EditorControls &c = image_.Editor.Controls;
    const bool transmit = edit == txFreqEdit_;
    // A copy, because the exit rules may rewrite this control and the old text is compared with
    // the new one below.
    const std::string typed = transmit ? c.TxFreqEdit : c.RxFreqEdit;
    if (transmit)
        rules_.TxFreqEditExit();
    else
        rules_.RxFreqEditExit();
    const std::string &now = transmit ? c.TxFreqEdit : c.RxFreqEdit;
    const int step = transmit ? c.TxStepComboBox : c.RxStepComboBox;
    // A receive frequency that cannot be parsed is passed as 0.
    std::string hint = EntryHints::BandMove(
        transmit, typed, now, ParseMHz(c.RxFreqEdit, c.Separator).value_or(0), c.Separator, step);
    // A value the user typed on this visit that the step does not reach.
    if (hint.empty() && Bytes(entryText_) != now)
        hint = EntryHints::OffStep(now, step, c.Separator);
    Hint(hint);
}

// Handles Enter, and Esc in unmasked fields, for enabled widgets inside the editor panel. True
// means the key is used up; false leaves it to eventFilter and the widget.
bool EditorCommandWiring::EditorKey(QObject *watched, QKeyEvent *key) {
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || !editorPanel_->isAncestorOf(widget) || !widget->isEnabled())
        return false;
    auto *edit = qobject_cast<QLineEdit *>(widget);
    const int code = key->key();
    if (code == Qt::Key_Return || code == Qt::Key_Enter) {
        // Enter does not move the focus, so the check and the exit rules that leaving would bring
        // are run here. A half typed frequency stops the entry from being stored.
        if (edit == rxFreqEdit_ || edit == txFreqEdit_ || edit == offsetFreqEdit_) {
            if (!MayLeave(edit)) {
                RefuseLeaving(edit);
                return true;
            }
            // Runs before StoreEditor, so the value is already adjusted when the entry is stored.
            // The offset has no exit rule here.
            if (edit != offsetFreqEdit_)
                LeaveFrequencyEdit(edit);
        }
        // As leaving the row does: the entry is stored as one undo step.
        page_.StoreEditor();
        if (edit) {
            // Esc now takes back to what was stored.
            entryText_ = edit->displayText();
            edit->setModified(false);
        }
        if (image_.Observer)
            image_.Observer->EditorChanged();
        return true;
    }
    if (!edit)
        return false;
    // Esc in a masked field is left to eventFilter, which restores the text through SetEditText.
    const bool masked = !edit->inputMask().isEmpty();
    if (code == Qt::Key_Escape && !masked && edit->isModified()) {
        // Typing replaces the whole text as the user would, so the field reports it.
        edit->selectAll();
        edit->insert(entryText_);
        // insert marks the field as modified, so the flag is cleared after it; a second Esc then
        // finds nothing to take back.
        edit->setModified(false);
        return true;
    }
    return false;
}

// Sees events for objects all over the program, so the branches test whom an event is for before
// they act. Returning true keeps the event from its receiver.
bool EditorCommandWiring::eventFilter(QObject *watched, QEvent *event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto *target = qobject_cast<QWidget *>(watched);
        // A press on a control that takes the focus has already moved it (and the edit's
        // leaving was refused then); one on any other control of the window is refused here.
        QLineEdit *edit = refusing_ ? refusing_.data() : FocusedMaskedEdit();
        // With refusing_ set, FocusOut has already found the text incomplete, so MayLeave is not
        // asked again. Presses inside the field itself or in another window, such as a dialog,
        // pass.
        if (edit && target && target != edit && !edit->isAncestorOf(target) &&
            target->window() == window_ && (refusing_ || !MayLeave(edit))) {
            refusing_ = nullptr;
            // Without this flag, the FocusIn caused by setFocus would store the half typed text in
            // entryText_, and Esc could no longer bring back the earlier value.
            restoringFocus_ = true;
            edit->setFocus(Qt::OtherFocusReason);
            restoringFocus_ = false;
            // The release that belongs to the refused press is kept from the control too, or it
            // would get a release without a press.
            swallowRelease_ = target;
            RefuseLeaving(edit);
            return true;
        }
        // Mouse events also pass through here for the native window object, which is not a
        // QWidget; those go on untouched.
        if (!target)
            break;
        const bool doubleClick = event->type() == QEvent::MouseButtonDblClick;
        // The break lets the field have the double click as well, after the rule has run.
        if (doubleClick && target == offsetFreqEdit_) {
            rules_.OffsetFreqEditDblClick();
            break;
        }
        // The first press of a double click opens a step list's popup; the second one lands
        // on the popup, or arrives as a double click on the closed list.
        for (QComboBox *box : {rxStepComboBox_, txStepComboBox_}) {
            // One handler serves both lists and tells them apart by this tag: 0 for receive, 1 for
            // transmit.
            const int tag = box == rxStepComboBox_ ? 0 : 1;
            const bool onPopup = box->view() && box->view()->window()->isAncestorOf(target) &&
                                 box->view()->window()->isVisible();
            // With a double click interval of 400 ms, a press on the popup 250 ms after the one
            // that opened it counts as the second click; one after 600 ms is an ordinary choice
            // from the list.
            const bool second = onPopup && lastStepPress_ == box && stepPressTime_.isValid() &&
                                stepPressTime_.elapsed() <= QApplication::doubleClickInterval();
            if ((doubleClick && target == box) || second) {
                // Forgotten at once, so a third quick press does not count as another double
                // click.
                lastStepPress_ = nullptr;
                box->hidePopup();
                rules_.RxStepComboBoxDblClick(tag);
                return true;
            }
            // Remembers which list was pressed and when, for the test of the next press above.
            if (target == box) {
                lastStepPress_ = box;
                stepPressTime_.start();
            }
        }
        break;
    }
    case QEvent::KeyPress: {
        // EditorKey goes first. What it leaves for the three masked fields is Tab out of a half
        // typed value and Esc.
        if (EditorKey(watched, static_cast<QKeyEvent *>(event)))
            return true;
        if (watched != rxFreqEdit_ && watched != txFreqEdit_ && watched != offsetFreqEdit_)
            break;
        auto *edit = static_cast<QLineEdit *>(watched);
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Stopped at the key press, before the focus moves, so nothing has to be put back.
        if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) && !MayLeave(edit)) {
            RefuseLeaving(edit);
            return true;
        }
        // An unmodified field has nothing to restore, so its Esc goes on to the field.
        if (key == Qt::Key_Escape && edit->isModified()) {
            SetEditText(edit, entryText_);
            return true;
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        if (watched == swallowRelease_) {
            // Cleared straight away, so that just one release is held back.
            swallowRelease_ = nullptr;
            return true;
        }
        break;
    case QEvent::FocusIn:
        // Esc goes back to this text, and LeaveFrequencyEdit compares with it to see whether the
        // value changed on this visit.
        if (auto *edit = qobject_cast<QLineEdit *>(watched);
            edit && !restoringFocus_ && editorPanel_->isAncestorOf(edit))
            entryText_ = edit->displayText();
        break;
    case QEvent::FocusOut: {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // Switching windows or opening a popup is not leaving the field: the user comes back to
        // the same entry, so no rule may run on it yet.
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            break;
        if ((watched == rxFreqEdit_ || watched == txFreqEdit_ || watched == offsetFreqEdit_) &&
            !MayLeave(static_cast<QLineEdit *>(watched))) {
            // The press that moved the focus follows at once and is refused; nothing else
            // may take it later.
            refusing_ = static_cast<QLineEdit *>(watched);
            QTimer::singleShot(0, this, [this] { refusing_ = nullptr; });
            // Skips LeaveFrequencyEdit, so the exit rules do not work on a half typed value.
            break;
        }
        if (watched == rxFreqEdit_ || watched == txFreqEdit_)
            LeaveFrequencyEdit(static_cast<QLineEdit *>(watched));
        break;
    }
    default:
        break;
    }
    // The base filter returns false, so events not stopped above reach their receiver.
    return QObject::eventFilter(watched, event);
}

} // namespace quarn

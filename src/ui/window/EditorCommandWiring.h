#pragma once

#include "ChannelListCommands.h"
#include "FrequencyEntryRules.h"
#include "MemoryEditorPage.h"
#include "RadioImage.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QAction;
class QComboBox;
class QKeyEvent;
class QLineEdit;
class QMenu;
class QTableWidget;
class QWidget;

namespace quarn {

// Hands the memory editor's frequency entry and the channel list's commands to their headless
// logic: the spin buttons, the double clicks, leaving the frequency edits, the pop-up items,
// the "&Edit" menu with Undo and Redo and its shortcuts, pop-up menus from the keyboard, and
// the grid's selection. It finds the page's widgets by their object names. The main window
// owns one.
class EditorCommandWiring : public QObject {
    Q_OBJECT
public:
    EditorCommandWiring(RadioImage &image, MemoryEditorPage &page, QWidget *memoryPage,
                        QWidget *window);

    FrequencyEntryRules &Rules() { return rules_; }
    ChannelListCommands &Commands() { return commands_; }

    // The "&Edit" menu, built once.
    QMenu *EditMenu() const { return editMenu_; }
    // Enables Undo, Redo and the list commands for the history, the tab shown and whether a
    // transfer runs.
    void UpdateStates(bool transferRunning);
    // Copies the image's selection of the channel grid into the grid.
    void MirrorSelection();

    // Asked before an Insert drops filled channels; the window asks with a message box.
    std::function<bool(int dropped)> AskInsertDrop;
    // Shows a hint about what an editor field did with the user's input (status bar).
    std::function<void(const std::string &hint)> ShowHint;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ConnectSpinButtons();
    void ConnectPopups();
    void BuildEditMenu();
    // "Set on selected channels...": asks for the field and its value, then sets it.
    void SetOnSelected();
    void AddKeyboardPopup(QWidget *widget, const std::function<void()> &open);
    // Runs a list command and mirrors the page and the grid's selection afterwards.
    void Run(const std::function<void()> &command);
    void ReportSelection();
    // The masked frequency or offset edit that has the focus, or null.
    QLineEdit *FocusedMaskedEdit() const;
    bool MayLeave(QLineEdit *edit) const;
    void RefuseLeaving(QLineEdit *edit);
    void SetEditText(QLineEdit *edit, const QString &text);
    // Enter stores the editor's entry, Esc takes back a field's typing, and a name field says
    // when it refuses a character. True when the key was taken.
    bool EditorKey(QObject *watched, QKeyEvent *key);
    // Runs the band rule of a frequency edit that is left, with its hint.
    void LeaveFrequencyEdit(QLineEdit *edit);
    void Hint(const std::string &hint);

    RadioImage &image_;
    MemoryEditorPage &page_;
    QWidget *memoryPage_;
    QWidget *window_;
    FrequencyEntryRules rules_;
    ChannelListCommands commands_;

    QTableWidget *channelGrid_;
    QLineEdit *rxFreqEdit_;
    QLineEdit *txFreqEdit_;
    QLineEdit *offsetFreqEdit_;
    QComboBox *rxStepComboBox_;
    QComboBox *txStepComboBox_;
    QComboBox *lastStepPress_ = nullptr;
    QElapsedTimer stepPressTime_;
    QMenu *popupMenu1_;
    QMenu *popupMenu2_;
    QMenu *editMenu_ = nullptr;
    QAction *undo1_ = nullptr;
    QAction *redo1_ = nullptr;
    QList<QAction *> listActions_;
    QWidget *editorPanel_ = nullptr;
    QString entryText_;            // the focused editor field's text when it was entered
    QPointer<QLineEdit> refusing_; // lost the focus to a press that is to be refused
    QObject *swallowRelease_ = nullptr;
    bool restoringFocus_ = false;
    bool transferRunning_ = false;
};

} // namespace quarn

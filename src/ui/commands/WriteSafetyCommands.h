#pragma once

#include "RadioTransfer.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QMenu;
class QWidget;

namespace quarn {

class CommandExchange;
class RadioImage;
class StatusLine;
class TRadioCompareWindow;
class TransferProgress;

// The Radio menu's safety around Write radio: "Back up the radio before writing" and "Check
// after writing" (kept in the settings, both on unless turned off), "Undo last write" (writes
// the newest backup before a write back, only what differs, itself backed up and checked) and
// "Compare with radio" (reads the radio into an image of its own, never into the window's,
// and shows the compare window). The window's transfer procedures get the backup folder's
// newest read and the before-write backup from here. Owned by the main window.
class WriteSafetyCommands {
public:
    // run: how the window runs a transfer (its mark, its command states, its summary in the
    // status bar) with the given procedure object.
    using Runner = std::function<void(RadioTransfer &, const std::function<void()> &)>;
    WriteSafetyCommands(RadioImage &image, RadioTransfer &transfer, CommandExchange &exchange,
                        TransferProgress &progress, StatusLine &status, Runner run,
                        QWidget *parent);
    ~WriteSafetyCommands();

    // Puts the four items into the Radio menu before the given item.
    void AddActions(QMenu *radio, QAction *before);
    // The items that must not start while a transfer runs.
    std::vector<QAction *> TransferActions() const;
    // Enables Undo last write only when there is a backup before a write of the model.
    void UpdateState(bool idle);

    void UndoLastWrite();
    void CompareWithRadio();
    TRadioCompareWindow *CompareWindow();

    // The settings' values (Settings/BackUpBeforeWrite, Settings/CheckAfterWrite).
    static bool BackUpBeforeWriteSetting();
    static bool CheckAfterWriteSetting();

private:
    // A transfer object of its own over the window's exchange, for an image that is not the
    // window's, with the same safety as the window's writes.
    std::unique_ptr<RadioTransfer> TransferOf(RadioImage &image);
    void Configure(RadioTransfer &transfer);
    void TakeRadioValues(const std::vector<ImageEntry> &entries);
    void WriteWindowValues(const std::vector<ImageEntry> &entries);

    RadioImage &image_;
    RadioTransfer &transfer_;
    CommandExchange &exchange_;
    TransferProgress &progress_;
    StatusLine &status_;
    Runner run_;
    QWidget *parent_;
    QAction *backUp_ = nullptr;
    QAction *check_ = nullptr;
    QAction *undo_ = nullptr;
    QAction *compare_ = nullptr;
    TRadioCompareWindow *window_ = nullptr;
    // The radio as the last compare read it.
    std::unique_ptr<RadioImage> radio_;
};

} // namespace quarn

#pragma once

#include "WriteCheck.h"

#include <QDialog>

#include <functional>
#include <vector>

class QLabel;
class QListWidget;
class QPushButton;

namespace quarn {

// Radio, "Compare with radio": the radio (read into an image of its own) against the window,
// one line a differing entry, each with a check box. "Take the radio's values" puts the
// radio's values of the checked entries into the window; "Write the window's values" writes
// the window's values of the checked entries to the radio. Non-modal; the main window creates
// it once and fills it for each compare.
class TRadioCompareWindow : public QDialog {
    Q_OBJECT
public:
    explicit TRadioCompareWindow(QWidget *parent = nullptr);

    // Shows the changes from the radio to the window.
    void Show(const std::vector<EntryChange> &changes);
    // The entries whose lines are checked.
    std::vector<ImageEntry> CheckedEntries() const;
    int LineCount() const;
    void SetChecked(int line, bool checked);

    std::function<void(const std::vector<ImageEntry> &)> TakeRadioValues;
    std::function<void(const std::vector<ImageEntry> &)> WriteWindowValues;

private:
    void UpdateButtons();

    QLabel *heading_;
    QListWidget *list_;
    QPushButton *take_;
    QPushButton *write_;
    std::vector<EntryChange> changes_;
};

} // namespace quarn

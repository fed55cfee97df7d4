#pragma once

#include "ChannelSummary.h"
#include "MemoryEditorPage.h"
#include "RadioImage.h"

#include <QAbstractItemView>
#include <QWidget>

#include <array>
#include <functional>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QActionGroup;
class QMenu;
class QPushButton;
class QRadioButton;
class QTabBar;
class QTableWidget;
class QVBoxLayout;

namespace quarn {

class MemoryListPanels;
class TCSpinButton;

// The "Memory Channels" page: the four list grids with the list tabs, and the shared editor
// controls. It only mirrors the radio image and the page logic: model changes are copied into
// the widgets with their signals blocked, and every user change goes to the model, which holds
// the rules. Owned by the main window.
class MemoryChannelsPage : public QWidget {
    Q_OBJECT
public:
    MemoryChannelsPage(RadioImage &image, MemoryEditorPage &page, QWidget *parent = nullptr);

    // Entry masks and list item texts for the user's decimal separator.
    void ApplySeparator(char separator);
    // Copies the editor's values, the page layout and the pop-up states into the widgets.
    void MirrorEditor();
    // Copies one slot's grid row into the channel grid.
    void MirrorChannelRow(int index);
    // Shows the change marks of all four lists in their grids' first column.
    void MirrorMarks();

    // The channel grid's columns.
    enum Column {
        MarkColumn,
        ChannelColumn,
        TextColumn, // "MHz-Name"
        NameColumn,
        LockoutColumn,
        ShiftColumn,
        OffsetColumn,
        ToneColumn,
        StepColumn,
        ColumnCount
    };

    // The grid's row of a slot is always the slot: every command, the editor and the marks
    // work on rows and so on slots. Sorting the view only moves the rows on screen (the grid's
    // row header keeps the order), and these two are the one way between a place on screen
    // (0 is the top) and a slot.
    int SlotAtViewPosition(int position) const;
    int ViewPositionOfSlot(int slot) const;
    // Orders the view by a column (a click on its heading does this); column -1, or the
    // columns without a value, return it to slot order. Rows keep their places while channels
    // change (the row being edited does not jump away); asking again orders them anew.
    void SortView(int column, Qt::SortOrder order);
    bool ViewSorted() const { return sortColumn_ >= 0; }

    QTableWidget *ChannelGrid() const { return channelGrid_; }
    QTabBar *TabSet() const { return tabSet1_; }
    // The VFO, Call and DTMF lists.
    MemoryListPanels *Lists() const { return lists_; }
    // Makes the grids of the VFO, Call and DTMF lists if they are not made yet: they are made
    // when one of these lists is first chosen (a grid costs start-up time), filled from the
    // image then.
    void BuildListGrids();
    // Runs once, right after those grids are made.
    std::function<void()> ListGridsBuilt;

private:
    void BuildGrids();
    QWidget *BuildEditor();
    void ConnectUserEdits();
    void ShowChannelPopup(const QPoint &pos);
    void BuildSortMenu(QMenu *menu);
    // Orders the rows on screen; the sort indicator and the selection follow.
    void ApplyViewOrder(int column, Qt::SortOrder order);
    bool eventFilter(QObject *watched, QEvent *event) override;
    void ShowRxFreqPopup(const QPoint &pos);
    // Gives the channel grid's width beyond its columns' own to the channel text and the name.
    void FitColumns();
    EditorControls &Controls() { return image_.Editor.Controls; }

    RadioImage &image_;
    MemoryEditorPage &page_;

    QTableWidget *channelGrid_;
    // Null until BuildListGrids.
    QTableWidget *vfoGrid_ = nullptr;
    QTableWidget *callGrid_ = nullptr;
    QTableWidget *dtmfGrid_ = nullptr;
    QTabBar *tabSet1_;
    QVBoxLayout *listColumn_ = nullptr;

    QFrame *rxPanel_;
    QLineEdit *rxFreqEdit_;
    QComboBox *rxStepComboBox_;
    QGroupBox *offsetRadioGroup_;
    QButtonGroup *offsetButtons_;
    QFrame *hideSplitPanel_;
    QCheckBox *reverseCheckBox_;
    QList<QWidget *> txControls_;
    QList<QWidget *> offsetControls_;
    QLineEdit *txFreqEdit_;
    QComboBox *txStepComboBox_;
    QLineEdit *offsetFreqEdit_;
    QFrame *tonePanel_;
    QComboBox *ctssComboBox_;
    QCheckBox *ctssCheckBox_;
    QComboBox *toneComboBox_;
    QCheckBox *toneCheckBox_;
    QGroupBox *memoryNameGroupBox_;
    QLineEdit *memoryNameEdit_;
    QCheckBox *lockoutCheckBox_;
    QGroupBox *programVfoGroupBox_;
    QLabel *powerLabel_;
    QComboBox *powerComboBox_;
    QGroupBox *amfmRadioGroup_;
    QButtonGroup *amfmButtons_;
    QGroupBox *dtmfGroupBox_;
    QLineEdit *dtmfEdit_;
    QLineEdit *dtmfNameEdit_;
    QPushButton *clearButton_;
    QLabel *cnaLabel_;
    QWidget *editorPanel_ = nullptr;

    QMenu *popupMenu1_;
    QAction *cutandShrink1_;
    QAction *insert1_;
    QMenu *popupMenu2_;
    QMenu *sortViewMenu_;
    QActionGroup *sortViewItems_;
    QAction *reverseView_;
    int sortColumn_ = -1;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
    // The grid's selection mode in slot order; a sorted view selects one row, since rows next
    // to each other there are not slots next to each other.
    QAbstractItemView::SelectionMode slotOrderSelection_ = QAbstractItemView::ContiguousSelection;
    MemoryListPanels *lists_ = nullptr;
    std::array<int, ColumnCount> naturalWidths_{};
};

} // namespace quarn

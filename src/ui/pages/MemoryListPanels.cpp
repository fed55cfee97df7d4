/*
 * Copies the VFO, Call and DTMF tables of the radio image into three grids, and carries the
 * program VFO limits and the power choice between their widgets and the shared editor controls.
 * The two directions are separate paths: the mirror methods write from the image to the widgets,
 * and the connected signals write to the editor controls or call the page logic. The editor
 * widgets are bound on construction, while the grid pointers stay null until AttachGrids, so the
 * grid helpers accept a null grid. Grid rows count from 0 here, but from 1 in the page logic and
 * the editor state.
 */
#include "MemoryListPanels.h"

#include "ByteText.h"
#include "EntryMasks.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTableWidget>

#include <functional>

namespace quarn {

namespace {

// The search goes by type and object name, so the page must have made and named its controls
// before this object is constructed.
template <typename W> W *Child(QWidget *parent, const char *name) {
    W *widget = parent->findChild<W *>(name);
    Q_ASSERT(widget);
    return widget;
}

void SetHeadings(QTableWidget *grid, const QString &label, const QString &value) {
    grid->setHorizontalHeaderLabels({QString(), label, value});
}

// Only writes into an item that already exists: a cell without one stays empty, so the grid must
// come with its items made.
void SetCell(QTableWidget *grid, int row, int column, const QString &text) {
    if (!grid)
        return;
    if (QTableWidgetItem *item = grid->item(row, column))
        item->setText(text);
}

// Takes a 0-based row and ignores one outside the grid. Signals are blocked because
// currentCellChanged would otherwise hand the move back to the page logic as if the user had made
// it.
void SetCurrentRow(QTableWidget *grid, int row) {
    if (!grid || row < 0 || row >= grid->rowCount() || grid->currentRow() == row)
        return;
    QSignalBlocker block(grid);
    // Keeps the current column but stays off the mark column 0. With no current cell the column is
    // -1, which becomes 1.
    grid->setCurrentCell(row, std::max(grid->currentColumn(), 1));
}

// Equal text is left alone because setText moves the cursor to the end, which would disturb
// someone typing in the field. displayText is compared since it includes the mask's fixed
// characters and blanks.
void SetText(QLineEdit *edit, const QString &text) {
    if (edit->displayText() == text)
        return;
    QSignalBlocker block(edit);
    edit->setText(text);
}

} // namespace

void ShowChangeMark(QTableWidget *grid, int row, bool marked) {
    QTableWidgetItem *item = grid ? grid->item(row, 0) : nullptr;
    if (!item)
        return;
    const QString text = marked ? QString::fromUtf8(kChangeMark) : QString();
    // Tooltip and accessible text change only together with the mark, so an equal mark means they
    // are up to date.
    if (item->text() == text)
        return;
    item->setText(text);
    item->setTextAlignment(Qt::AlignCenter);
    item->setToolTip(marked ? QObject::tr("Changed: Write radio, Changed only sends it")
                            : QString());
    item->setData(Qt::AccessibleTextRole, marked ? QObject::tr("changed") : QString());
}

MemoryListPanels::MemoryListPanels(RadioImage &image, MemoryEditorPage &page, QWidget *memoryPage)
    : QObject(memoryPage), image_(image), page_(page),
      lowerVfoEdit_(Child<QLineEdit>(memoryPage, "LowerVFOEdit")),
      upperVfoEdit_(Child<QLineEdit>(memoryPage, "UpperVFOEdit")),
      powerComboBox_(Child<QComboBox>(memoryPage, "PowerComboBox")) {
    // Three digits each: "000;1; ".
    const QString mask = QString::fromStdString(ToQtInputMask("000;1; "));
    for (QLineEdit *edit : {lowerVfoEdit_, upperVfoEdit_})
        edit->setInputMask(mask);
    Connect();
}

void MemoryListPanels::AttachGrids(QTableWidget *vfoGrid, QTableWidget *callGrid,
                                   QTableWidget *dtmfGrid) {
    vfoGrid_ = vfoGrid;
    callGrid_ = callGrid;
    dtmfGrid_ = dtmfGrid;
    SetHeadings(vfoGrid_, tr("VFO"), tr("MHz"));
    SetHeadings(callGrid_, tr("Call"), tr("MHz"));
    SetHeadings(dtmfGrid_, tr("No."), tr("Code"));
    // Labels depend on the row alone and are written once; the values in column 2 are rewritten by
    // the row mirrors.
    for (int i = 0; i < VfoTable::kEntryCount; ++i)
        SetCell(vfoGrid_, i, 1, Show(image_.Vfos.GridLabel(i)));
    for (int i = 0; i < CallChannelTable::kEntryCount; ++i)
        SetCell(callGrid_, i, 1, Show(image_.CallChannels.GridLabel(i)));
    for (int i = 0; i < DtmfTable::kMemoryCount; ++i)
        SetCell(dtmfGrid_, i, 1, Show(DtmfTable::GridLabel(i)));
    for (QTableWidget *grid : {vfoGrid_, callGrid_, dtmfGrid_})
        grid->setSelectionMode(QAbstractItemView::SingleSelection);
    ConnectGrids();
    // Catches up with whatever changed in the image while there were no grids: values, marks and
    // current rows.
    for (int i = 0; i < VfoTable::kEntryCount; ++i)
        MirrorVfoRow(i);
    for (int i = 0; i < CallChannelTable::kEntryCount; ++i)
        MirrorCallRow(i);
    for (int i = 0; i < DtmfTable::kMemoryCount; ++i)
        MirrorDtmfRow(i);
    MirrorMarks();
    MirrorEditor();
}

void MemoryListPanels::Connect() {
    // The lambdas keep using these controls after this method returns, so the image must outlive
    // this object.
    EditorControls &controls = image_.Editor.Controls;
    // textEdited, and activated below, fire on user action and not on setText or setCurrentIndex,
    // so mirrored values do not come back as edits.
    connect(lowerVfoEdit_, &QLineEdit::textEdited, this,
            [this, &controls] { controls.LowerVFOEdit = Bytes(lowerVfoEdit_->displayText()); });
    connect(upperVfoEdit_, &QLineEdit::textEdited, this,
            [this, &controls] { controls.UpperVFOEdit = Bytes(upperVfoEdit_->displayText()); });
    connect(powerComboBox_, &QComboBox::activated, this,
            [&controls](int index) { controls.PowerComboBox = index; });
}

void MemoryListPanels::ConnectGrids() {
    // A click or a key that moves a grid's current row moves the editor.
    auto follow = [this](QTableWidget *grid, std::function<void(int, int)> select) {
        // A move within a row selects nothing, and neither does the loss of the current cell,
        // which reports row -1. The top row, 0, is passed on as 1.
        connect(grid, &QTableWidget::currentCellChanged, this,
                [select = std::move(select)](int row, int column, int previousRow, int) {
                    if (row >= 0 && row != previousRow)
                        select(column, row + 1);
                });
    };
    follow(vfoGrid_, [this](int column, int row) { page_.VFOStringGridSelectCell(column, row); });
    follow(callGrid_, [this](int column, int row) { page_.CallStringGridSelectCell(column, row); });
    follow(dtmfGrid_, [this](int column, int row) { page_.DTMFStringGridSelectCell(column, row); });
}

void MemoryListPanels::MirrorVfoRow(int index) {
    SetCell(vfoGrid_, index, 2, Show(image_.Vfos.GridText(index)));
}

void MemoryListPanels::MirrorCallRow(int index) {
    SetCell(callGrid_, index, 2, Show(image_.CallChannels.GridText(index)));
}

void MemoryListPanels::MirrorDtmfRow(int index) {
    SetCell(dtmfGrid_, index, 2, Show(image_.Dtmf.GridText(index)));
}

void MemoryListPanels::MirrorMarks() {
    for (int i = 0; i < VfoTable::kEntryCount; ++i)
        ShowChangeMark(vfoGrid_, i, image_.Vfos.ChangeMark(i));
    for (int i = 0; i < CallChannelTable::kEntryCount; ++i)
        ShowChangeMark(callGrid_, i, image_.CallChannels.ChangeMark(i));
    for (int i = 0; i < DtmfTable::kMemoryCount; ++i)
        ShowChangeMark(dtmfGrid_, i, image_.Dtmf.ChangeMark(i));
}

void MemoryListPanels::MirrorEditor() {
    const EditorControls &c = image_.Editor.Controls;
    SetText(lowerVfoEdit_, Show(c.LowerVFOEdit));
    SetText(upperVfoEdit_, Show(c.UpperVFOEdit));
    {
        // An index past the last item shows as no choice: with three items, 2 selects the last one
        // and 3 becomes -1.
        QSignalBlocker block(powerComboBox_);
        powerComboBox_->setCurrentIndex(c.PowerComboBox < powerComboBox_->count() ? c.PowerComboBox
                                                                                  : -1);
    }
    powerComboBox_->setEnabled(c.PowerComboBoxEnabled);
    // Turns the editor's 1-based rows back into grid rows: 1 is the top row, and 0 becomes -1,
    // which SetCurrentRow ignores.
    SetCurrentRow(vfoGrid_, image_.Editor.VfoGridRow - 1);
    SetCurrentRow(callGrid_, image_.Editor.CallGridRow - 1);
    SetCurrentRow(dtmfGrid_, image_.Editor.DtmfGridRow - 1);
}

} // namespace quarn

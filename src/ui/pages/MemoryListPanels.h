#pragma once

#include "MemoryEditorPage.h"
#include "RadioImage.h"

#include <QObject>

class QComboBox;
class QLineEdit;
class QTableWidget;
class QWidget;

namespace quarn {

// The mark a grid's first column shows for an entry marked as changed.
inline constexpr const char *kChangeMark = "\u25CF";
// Shows or clears the mark of a grid row; the row's first cell also tells a screen reader.
void ShowChangeMark(QTableWidget *grid, int row, bool marked);

// The "VFO", "Call" and "DTMF" lists of the "Memory Channels" page: their grids, and the
// editor controls only the VFO list uses (program VFO limits and power). It mirrors the
// tables' rows and those controls, and hands grid moves and edits to the page logic. The
// memory channels page owns one; the shared record and DTMF controls stay with the page.
class MemoryListPanels : public QObject {
    Q_OBJECT
public:
    // The VFO controls are the page's widgets (found by their object names).
    MemoryListPanels(RadioImage &image, MemoryEditorPage &page, QWidget *memoryPage);
    // The page's grids of the three lists, made when first needed: from now on they are
    // mirrored, and they are filled from the image at once. Until then the rows, marks and
    // current rows are the image's alone.
    void AttachGrids(QTableWidget *vfoGrid, QTableWidget *callGrid, QTableWidget *dtmfGrid);

    void MirrorVfoRow(int index);
    void MirrorCallRow(int index);
    void MirrorDtmfRow(int index);
    // Copies the VFO controls' values and the grids' current rows into the widgets.
    void MirrorEditor();
    // Shows the three lists' change marks in their grids' first column.
    void MirrorMarks();

private:
    void Connect();
    void ConnectGrids();

    RadioImage &image_;
    MemoryEditorPage &page_;
    QTableWidget *vfoGrid_ = nullptr;
    QTableWidget *callGrid_ = nullptr;
    QTableWidget *dtmfGrid_ = nullptr;
    QLineEdit *lowerVfoEdit_;
    QLineEdit *upperVfoEdit_;
    QComboBox *powerComboBox_;
};

} // namespace quarn

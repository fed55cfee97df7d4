#include "MemoryChannelsPage.h"

#include "ByteText.h"
#include "ChannelSummary.h"
#include "EntryMasks.h"
#include "FittedEdit.h"
#include "FrequencyEntryRules.h"
#include "MemoryListPanels.h"
#include "SpinButton.h"

#include <QActionGroup>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QTabBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include <functional>

namespace quarn {

namespace {

template <typename W> W *Named(W *widget, const char *name) {
    widget->setObjectName(name);
    return widget;
}

QLabel *MakeLabel(const QString &text, const char *name, QWidget *parent) {
    return Named(new QLabel(text, parent), name);
}

// Gives an item its first values before the grid holds it (an item the grid holds tells the
// grid of every change).
using ItemInit = std::function<void(QTableWidgetItem &item, int row, int column)>;

// A grid of read-only items.
QTableWidget *MakeGrid(const char *name, int rows, QWidget *parent, int columns = 3,
                       const ItemInit &init = {}) {
    auto *grid = Named(new QTableWidget(rows, columns, parent), name);
    grid->setHorizontalHeaderLabels(QStringList(columns, QString()));
    grid->verticalHeader()->hide();
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grid->setTabKeyNavigation(false);
    grid->setWordWrap(false);
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 4);
    grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
    grid->horizontalHeader()->setHighlightSections(false);
    // The first column holds the row's change mark.
    grid->setColumnWidth(0, std::max(10, grid->fontMetrics().horizontalAdvance(kChangeMark) + 6));
    grid->setColumnWidth(1, 40);
    grid->horizontalHeader()->setStretchLastSection(true);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            auto *item = new QTableWidgetItem;
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            if (init)
                init(*item, r, c);
            grid->setItem(r, c, item);
        }
    return grid;
}

void SetIndex(QComboBox *box, int index) {
    QSignalBlocker block(box);
    box->setCurrentIndex(index < box->count() ? index : -1);
}

void SetChecked(QAbstractButton *button, bool checked) {
    QSignalBlocker block(button);
    button->setChecked(checked);
}

void SetText(QLineEdit *edit, const QString &text) {
    // Setting an equal text again would move the caret while the user types.
    if (edit->displayText() == text)
        return;
    QSignalBlocker block(edit);
    ShowFittedText(edit, text);
}

void CheckGroup(QButtonGroup *group, int id) {
    for (QAbstractButton *b : group->buttons()) {
        QSignalBlocker block(b);
        // Exclusive groups refuse to uncheck their checked button directly.
        group->setExclusive(false);
        b->setChecked(group->id(b) == id);
        group->setExclusive(true);
    }
}

void KeepPlaceWhenHidden(QWidget *w) {
    QSizePolicy p = w->sizePolicy();
    p.setRetainSizeWhenHidden(true);
    w->setSizePolicy(p);
}

// What a column of the channel grid sorts by; false for the change mark column.
bool SortKeyOf(int column, ChannelSortKey &key) {
    switch (column) {
    case MemoryChannelsPage::ChannelColumn:
        key = ChannelSortKey::Slot;
        return true;
    case MemoryChannelsPage::TextColumn:
        key = ChannelSortKey::Frequency;
        return true;
    case MemoryChannelsPage::NameColumn:
        key = ChannelSortKey::Name;
        return true;
    case MemoryChannelsPage::LockoutColumn:
        key = ChannelSortKey::Lockout;
        return true;
    case MemoryChannelsPage::ShiftColumn:
        key = ChannelSortKey::Shift;
        return true;
    case MemoryChannelsPage::OffsetColumn:
        key = ChannelSortKey::Offset;
        return true;
    case MemoryChannelsPage::ToneColumn:
        key = ChannelSortKey::Tone;
        return true;
    case MemoryChannelsPage::StepColumn:
        key = ChannelSortKey::Step;
        return true;
    default:
        return false;
    }
}

// The mark of a locked out channel in the grid's "Lockout" column.
constexpr const char *kLockoutMark = "\u2713";

} // namespace

MemoryChannelsPage::MemoryChannelsPage(RadioImage &image, MemoryEditorPage &page, QWidget *parent)
    : QWidget(parent), image_(image), page_(page) {
    setObjectName("MemoryChannelsSheet");
    BuildGrids();
    QWidget *editor = BuildEditor();

    auto *left = new QVBoxLayout;
    left->setSpacing(0);
    left->addWidget(channelGrid_);
    // The VFO, Call and DTMF grids come here when first needed (BuildListGrids).
    listColumn_ = left;
    left->addWidget(cnaLabel_);
    left->addWidget(tabSet1_);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addWidget(editor, 0);
    ConnectUserEdits();
    lists_ = new MemoryListPanels(image_, page_, this);
    // The editor keeps the width of its fullest form, so a list whose editor shows a few
    // controls (or only a notice) keeps the page's shape.
    editor->setMinimumWidth(editor->sizeHint().width());
}

void MemoryChannelsPage::BuildGrids() {
    // The channel text, then read-only columns of what a user looks for in a channel.
    channelGrid_ = MakeGrid("ChannelStringGrid", ChannelTable::kSlotCount, this, ColumnCount,
                            [](QTableWidgetItem &item, int row, int column) {
                                if (column == ChannelColumn)
                                    item.setText(Show(ChannelTable::ChannelId(row)));
                                else if (column == LockoutColumn)
                                    item.setTextAlignment(Qt::AlignCenter);
                            });
    channelGrid_->setHorizontalHeaderLabels({QString(), tr("Ch."), tr("MHz-Name"), tr("Name"),
                                             tr("Lockout"), tr("Shift"), tr("Offset"), tr("Tone"),
                                             tr("Step")});
    const QFontMetrics metrics = channelGrid_->fontMetrics();
    const int pad = metrics.averageCharWidth() + 4;
    // The channel text shows a frequency and an eight-character name whole, the Name column
    // beside it a name as the radio keeps it; what the grid has beyond these widths goes to the
    // two of them (FitColumns).
    const std::pair<Column, const char *> widths[] = {{TextColumn, "479.99375-HOSPITAL"},
                                                      {NameColumn, "CLUBNAME"},
                                                      {LockoutColumn, "Lockout"},
                                                      {ShiftColumn, "Split R"},
                                                      {OffsetColumn, "479.99375"},
                                                      {ToneColumn, "CT 250.3"},
                                                      {StepColumn, "6.25 kHz"}};
    for (const auto &[column, sample] : widths)
        channelGrid_->setColumnWidth(column, metrics.horizontalAdvance(sample) + pad);
    for (int c = 0; c < ColumnCount; ++c)
        naturalWidths_[static_cast<std::size_t>(c)] = channelGrid_->columnWidth(c);
    channelGrid_->horizontalHeader()->setStretchLastSection(false);
    // A click on a heading orders the view by that column, a second reverses it and a third
    // returns to slot order; the rows stay the slots (see SlotAtViewPosition).
    QHeaderView *heading = channelGrid_->horizontalHeader();
    heading->setSectionsClickable(true);
    heading->setSortIndicatorShown(true);
    heading->setSortIndicatorClearable(true);
    heading->setSortIndicator(-1, Qt::AscendingOrder);
    connect(heading, &QHeaderView::sortIndicatorChanged, this,
            &MemoryChannelsPage::ApplyViewOrder);
    channelGrid_->setContextMenuPolicy(Qt::CustomContextMenu);
    channelGrid_->viewport()->installEventFilter(this);
    channelGrid_->setMinimumWidth(190);

    // Model E has no call channels: a plain note stands where their list would be, so the
    // list tabs stay where they are on every tab.
    cnaLabel_ = MakeLabel(tr("Call Channels not available"), "CNALabel", this);
    cnaLabel_->setWordWrap(true);
    cnaLabel_->setAlignment(Qt::AlignCenter);
    cnaLabel_->setFrameShape(QFrame::StyledPanel);
    cnaLabel_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    cnaLabel_->hide();

    tabSet1_ = Named(new QTabBar(this), "TabSet1");
    tabSet1_->setShape(QTabBar::RoundedSouth);
    tabSet1_->setExpanding(false);
    for (const char *tab : {"Channels", "VFO", "Call", "DTMF"})
        tabSet1_->addTab(tr(tab));

    popupMenu1_ = Named(new QMenu(this), "PopupMenu1");
    auto addItem = [this](QMenu *menu, const QString &text, const char *name) {
        QAction *a = menu->addAction(text);
        a->setObjectName(name);
        return a;
    };
    addItem(popupMenu1_, tr("Copy"), "Copy1");
    popupMenu1_->addSeparator();
    addItem(popupMenu1_, tr("Cut and Clear"), "CutandClear1");
    cutandShrink1_ = addItem(popupMenu1_, tr("Cut and Shrink"), "CutandShrink1");
    popupMenu1_->addSeparator();
    insert1_ = addItem(popupMenu1_, tr("Insert"), "Insert1");
    addItem(popupMenu1_, tr("Overwrite"), "Overwrite1");
    popupMenu1_->addSeparator();
    addItem(popupMenu1_, tr("Sort by Name"), "SortbyName1");
    addItem(popupMenu1_, tr("Sort by Freq"), "SortbyFreq1");
    // The commands that move channels between slots show their result in slot order.
    for (QAction *a : popupMenu1_->actions())
        if (a == cutandShrink1_ || a == insert1_ || a->objectName() == "SortbyName1" ||
            a->objectName() == "SortbyFreq1")
            connect(a, &QAction::triggered, this, [this] { SortView(-1, Qt::AscendingOrder); });
    popupMenu1_->addSeparator();
    sortViewMenu_ = Named(popupMenu1_->addMenu(tr("Sort &View By")), "SortViewMenu");
    sortViewMenu_->menuAction()->setObjectName("SortView1");
    BuildSortMenu(sortViewMenu_);

    popupMenu2_ = Named(new QMenu(this), "PopupMenu2");
    addItem(popupMenu2_, tr("VFO &1"), "VFO11");
    addItem(popupMenu2_, tr("VFO &2"), "VFO21");
    addItem(popupMenu2_, tr("VFO &3"), "VFO31");
    addItem(popupMenu2_, tr("VFO &4"), "VFO41");
}

QWidget *MemoryChannelsPage::BuildEditor() {
    auto *editor = Named(new QWidget(this), "EditorPanel");
    editorPanel_ = editor;

    // Receive frequency and step.
    rxPanel_ = Named(new QFrame(editor), "RxPanel");
    rxFreqEdit_ = Named(new QLineEdit(rxPanel_), "RxFreqEdit");
    rxFreqEdit_->setContextMenuPolicy(Qt::CustomContextMenu);
    rxStepComboBox_ = Named(new QComboBox(rxPanel_), "RxStepComboBox");
    for (const StepEntry &step : StepTable)
        rxStepComboBox_->addItem(tr(step.text));
    {
        auto *g = new QGridLayout(rxPanel_);
        g->setContentsMargins(0, 0, 0, 0);
        QLabel *receive = MakeLabel(tr("Receive"), "ReceiveLabel", rxPanel_);
        QFont bold = receive->font();
        bold.setBold(true);
        receive->setFont(bold);
        g->addWidget(receive, 0, 0, 1, 2);
        QLabel *frequency = MakeLabel(tr("Frequency"), "RxFrequencyLabel", rxPanel_);
        frequency->setBuddy(rxFreqEdit_);
        g->addWidget(frequency, 1, 0);
        auto *freqRow = new QHBoxLayout;
        freqRow->setSpacing(1);
        freqRow->addWidget(rxFreqEdit_);
        freqRow->addWidget(Named(new TCSpinButton(rxPanel_), "RxUnitSpinButton"));
        freqRow->addWidget(Named(new TCSpinButton(rxPanel_), "RxSpinButton"));
        g->addLayout(freqRow, 1, 1);
        QLabel *step = MakeLabel(tr("Step"), "RxStepLabel", rxPanel_);
        step->setBuddy(rxStepComboBox_);
        g->addWidget(step, 2, 0);
        g->addWidget(rxStepComboBox_, 2, 1);
    }

    // Shift choice, with the panel that stands in for "Split Channel" where split is not
    // offered: the choice is hidden and the panel keeps its place empty, without a box.
    offsetRadioGroup_ = Named(new QGroupBox(tr("Shift"), editor), "OffsetRadioGroup");
    offsetButtons_ = new QButtonGroup(offsetRadioGroup_);
    hideSplitPanel_ = Named(new QFrame(offsetRadioGroup_), "HideSplitPanel");
    {
        auto *g = new QGridLayout(offsetRadioGroup_);
        const char *items[] = {"Split Channel", "Simplex", "+Shift", "-Shift"};
        const char *names[] = {"SplitRadioButton", "SimplexRadioButton", "PlusShiftRadioButton",
                               "MinusShiftRadioButton"};
        for (int i = 0; i < 4; ++i) {
            auto *b = Named(new QRadioButton(tr(items[i]), offsetRadioGroup_), names[i]);
            offsetButtons_->addButton(b, i);
            g->addWidget(b, i / 2, i % 2);
        }
        g->addWidget(hideSplitPanel_, 0, 0);
        hideSplitPanel_->raise();
    }
    reverseCheckBox_ = Named(new QCheckBox(tr("Reverse"), editor), "ReverseCheckBox");

    // Transmit controls of a split channel and offset controls of a shifted one share a place.
    auto *shiftRow = new QGridLayout;
    {
        auto *transmitLabel = MakeLabel(tr("Transmit"), "TransmitLabel", editor);
        txFreqEdit_ = Named(new QLineEdit(editor), "TxFreqEdit");
        auto *txSpin = Named(new TCSpinButton(editor), "TxSpinButton");
        auto *txUnitSpin = Named(new TCSpinButton(editor), "TxUnitSpinButton");
        txStepComboBox_ = Named(new QComboBox(editor), "TxStepComboBox");
        for (const StepEntry &step : StepTable)
            txStepComboBox_->addItem(tr(step.text));
        auto *offsetLabel = MakeLabel(tr("Offset"), "OffsetLabel", editor);
        offsetFreqEdit_ = Named(new QLineEdit(editor), "OffsetFreqEdit");
        auto *offsetSpin = Named(new TCSpinButton(editor), "OffsetSpinButton");
        auto *offsetUnitSpin = Named(new TCSpinButton(editor), "OffsetUnitSpinButton");
        transmitLabel->setBuddy(txFreqEdit_);
        offsetLabel->setBuddy(offsetFreqEdit_);
        txControls_ = {transmitLabel, txFreqEdit_, txUnitSpin, txSpin, txStepComboBox_};
        offsetControls_ = {offsetLabel, offsetFreqEdit_, offsetUnitSpin, offsetSpin};
        // The label stands apart from its field as every label of the editor does; the field
        // and its spin buttons stand close together, and the step list keeps its width.
        for (QWidget *w : txControls_ + offsetControls_)
            KeepPlaceWhenHidden(w);
        shiftRow->addWidget(transmitLabel, 0, 0);
        shiftRow->addWidget(offsetLabel, 0, 0);
        auto *txRow = new QHBoxLayout;
        txRow->setSpacing(1);
        for (QWidget *w : std::initializer_list<QWidget *>{txFreqEdit_, txUnitSpin, txSpin})
            txRow->addWidget(w);
        txRow->addSpacing(editor->style()->layoutSpacing(QSizePolicy::ComboBox,
                                                         QSizePolicy::ComboBox, Qt::Horizontal));
        txRow->addWidget(txStepComboBox_);
        shiftRow->addLayout(txRow, 0, 1);
        auto *offsetRow = new QHBoxLayout;
        offsetRow->setSpacing(1);
        for (QWidget *w :
             std::initializer_list<QWidget *>{offsetFreqEdit_, offsetUnitSpin, offsetSpin})
            offsetRow->addWidget(w);
        offsetRow->addStretch();
        shiftRow->addLayout(offsetRow, 0, 1);
        shiftRow->setColumnStretch(1, 1);
    }

    // Tone and CTCSS.
    tonePanel_ = Named(new QFrame(editor), "TonePanel");
    // Made in the order they stand, which is the order Tab visits them: each box before its list.
    ctssCheckBox_ = Named(new QCheckBox(tr("CTCSS"), tonePanel_), "CTSSCheckBox");
    ctssComboBox_ = Named(new QComboBox(tonePanel_), "CTSSComboBox");
    toneCheckBox_ = Named(new QCheckBox(tr("Tone"), tonePanel_), "ToneCheckBox");
    toneComboBox_ = Named(new QComboBox(tonePanel_), "ToneComboBox");
    {
        auto *g = new QGridLayout(tonePanel_);
        g->setContentsMargins(0, 0, 0, 0);
        g->addWidget(ctssCheckBox_, 0, 0);
        g->addWidget(ctssComboBox_, 0, 1);
        g->addWidget(toneCheckBox_, 1, 0);
        g->addWidget(toneComboBox_, 1, 1);
    }

    // Name and lockout of a memory channel; program VFO range and power of a VFO.
    memoryNameGroupBox_ = Named(new QGroupBox(tr("Memory Name"), editor), "MemoryNameGroupBox");
    memoryNameEdit_ = Named(new QLineEdit(memoryNameGroupBox_), "MemoryNameEdit");
    // No length limit on the widget: it would cut a longer name from the radio or a file as
    // soon as it is shown. The typing limit is the editor's rule.
    lockoutCheckBox_ = Named(new QCheckBox(tr("Lockout"), memoryNameGroupBox_), "LockoutCheckBox");
    {
        auto *h = new QHBoxLayout(memoryNameGroupBox_);
        h->addWidget(memoryNameEdit_);
        h->addWidget(lockoutCheckBox_);
    }
    programVfoGroupBox_ = Named(new QGroupBox(tr("Program VFO"), editor), "ProgramVFOGroupBox");
    {
        auto *lower = Named(new QLineEdit(programVfoGroupBox_), "LowerVFOEdit");
        auto *upper = Named(new QLineEdit(programVfoGroupBox_), "UpperVFOEdit");
        for (QLineEdit *e : {lower, upper}) {
            e->setMaxLength(3);
            e->setMaximumWidth(48);
        }
        auto *h = new QHBoxLayout(programVfoGroupBox_);
        h->addWidget(lower);
        h->addWidget(MakeLabel("-", "VFODashLabel", programVfoGroupBox_));
        h->addWidget(upper);
        h->addWidget(MakeLabel(tr("MHz"), "VFOMHzLabel", programVfoGroupBox_));
    }
    powerLabel_ = MakeLabel(tr("Power"), "PowerLabel", editor);
    powerComboBox_ = Named(new QComboBox(editor), "PowerComboBox");
    powerComboBox_->addItems({tr("High"), tr("Low"), tr("EL")});
    powerComboBox_->setCurrentIndex(-1);
    powerLabel_->setBuddy(powerComboBox_);

    amfmRadioGroup_ = Named(new QGroupBox(tr("Mode"), editor), "AMFMRadioGroup");
    amfmButtons_ = new QButtonGroup(amfmRadioGroup_);
    {
        auto *h = new QHBoxLayout(amfmRadioGroup_);
        auto *fm = Named(new QRadioButton(tr("FM"), amfmRadioGroup_), "FMRadioButton");
        auto *am = Named(new QRadioButton(tr("AM"), amfmRadioGroup_), "AMRadioButton");
        amfmButtons_->addButton(fm, 0);
        amfmButtons_->addButton(am, 1);
        h->addWidget(fm);
        h->addWidget(am);
    }
    KeepPlaceWhenHidden(amfmRadioGroup_);

    dtmfGroupBox_ = Named(new QGroupBox(tr("DTMF"), editor), "DTMFGroupBox");
    dtmfEdit_ = Named(new QLineEdit(dtmfGroupBox_), "DTMFEdit");
    dtmfNameEdit_ = Named(new QLineEdit(dtmfGroupBox_), "DTMFNameEdit");
    {
        auto *g = new QGridLayout(dtmfGroupBox_);
        QLabel *code = MakeLabel(tr("Code"), "DTMFCodeLabel", dtmfGroupBox_);
        code->setBuddy(dtmfEdit_);
        g->addWidget(code, 0, 0);
        g->addWidget(dtmfEdit_, 0, 1);
        QLabel *name = MakeLabel(tr("Name"), "DTMFNameLabel", dtmfGroupBox_);
        name->setBuddy(dtmfNameEdit_);
        g->addWidget(name, 1, 0);
        g->addWidget(dtmfNameEdit_, 1, 1);
    }

    clearButton_ = Named(new QPushButton(tr("C&lear"), editor), "ClearButton");

    auto *v = new QVBoxLayout(editor);
    v->setContentsMargins(0, 0, 0, 0);
    // The DTMF editor stands at the top: the controls it replaces keep their places hidden
    // below it.
    v->addWidget(dtmfGroupBox_);
    v->addWidget(rxPanel_);
    auto *shiftBox = new QHBoxLayout;
    shiftBox->addWidget(offsetRadioGroup_, 1);
    shiftBox->addWidget(reverseCheckBox_, 0, Qt::AlignBottom);
    v->addLayout(shiftBox);
    v->addLayout(shiftRow);
    v->addWidget(tonePanel_);
    v->addWidget(memoryNameGroupBox_);
    v->addWidget(programVfoGroupBox_);
    auto *powerRow = new QHBoxLayout;
    powerRow->addWidget(powerLabel_);
    powerRow->addWidget(powerComboBox_, 1);
    v->addLayout(powerRow);
    v->addWidget(amfmRadioGroup_);
    v->addStretch();
    v->addWidget(clearButton_, 0, Qt::AlignRight);
    return editor;
}

void MemoryChannelsPage::ConnectUserEdits() {
    auto mirrored = [this](auto change) {
        return [this, change](auto &&...args) {
            change(args...);
            MirrorEditor();
        };
    };
    connect(rxFreqEdit_, &QLineEdit::textEdited, this, mirrored([this](const QString &) {
                Controls().SetRxFreqText(Bytes(rxFreqEdit_->displayText()));
            }));
    connect(txFreqEdit_, &QLineEdit::textEdited, this, mirrored([this](const QString &) {
                Controls().SetTxFreqText(Bytes(txFreqEdit_->displayText()));
            }));
    connect(offsetFreqEdit_, &QLineEdit::textEdited, this, mirrored([this](const QString &) {
                Controls().SetOffsetText(Bytes(offsetFreqEdit_->displayText()));
            }));
    connect(memoryNameEdit_, &QLineEdit::textEdited, this,
            mirrored([this](const QString &t) { Controls().EditMemoryName(Bytes(t)); }));
    connect(dtmfEdit_, &QLineEdit::textEdited, this,
            mirrored([this](const QString &t) { page_.DTMFEditChange(Bytes(t)); }));
    connect(dtmfNameEdit_, &QLineEdit::textEdited, this,
            mirrored([this](const QString &t) { page_.DTMFNameEditChange(Bytes(t)); }));
    // The editor follows a change of value, however it was made: a click, a key, the wheel or
    // a screen reader's action (which toggles a button without clicking it). What the page
    // itself sets is set with the signals blocked.
    connect(rxStepComboBox_, &QComboBox::currentIndexChanged, this,
            mirrored([this](int i) { Controls().RxStepComboBox = i; }));
    connect(txStepComboBox_, &QComboBox::currentIndexChanged, this,
            mirrored([this](int i) { Controls().TxStepComboBox = i; }));
    connect(toneComboBox_, &QComboBox::currentIndexChanged, this,
            mirrored([this](int i) { Controls().ToneComboBox = i; }));
    connect(ctssComboBox_, &QComboBox::currentIndexChanged, this,
            mirrored([this](int i) { Controls().CTSSComboBox = i; }));
    connect(toneCheckBox_, &QCheckBox::toggled, this,
            mirrored([this](bool on) { Controls().SetToneChecked(on); }));
    connect(ctssCheckBox_, &QCheckBox::toggled, this,
            mirrored([this](bool on) { Controls().SetCtssChecked(on); }));
    connect(reverseCheckBox_, &QCheckBox::toggled, this,
            mirrored([this](bool on) { Controls().ReverseCheckBox = on; }));
    connect(lockoutCheckBox_, &QCheckBox::toggled, this,
            mirrored([this](bool on) { Controls().LockoutCheckBox = on; }));
    // Each button's own signal: the group's would also report what the page sets.
    for (QAbstractButton *button : offsetButtons_->buttons())
        connect(button, &QAbstractButton::toggled, this,
                [this, mirrored, id = offsetButtons_->id(button)](bool on) {
                    if (on)
                        mirrored([this, id] { Controls().SetOffsetChoice(id); })();
                });
    for (QAbstractButton *button : amfmButtons_->buttons())
        connect(button, &QAbstractButton::toggled, this,
                [this, mirrored, id = amfmButtons_->id(button)](bool on) {
                    if (on)
                        mirrored([this, id] { Controls().AMFMRadioGroup = id; })();
                });

    connect(clearButton_, &QPushButton::clicked, this, [this] { page_.ClearButtonClick(); });
    connect(tabSet1_, &QTabBar::currentChanged, this, [this](int tab) {
        page_.TabSet1Change(tab);
        MirrorEditor();
    });
    // A click or a key that moves the current row moves the editor.
    connect(channelGrid_, &QTableWidget::currentCellChanged, this,
            [this](int row, int column, int previousRow, int) {
                if (row >= 0 && row != previousRow)
                    page_.ChannelStringGridSelectCell(column, row + 1);
            });
    connect(channelGrid_, &QWidget::customContextMenuRequested, this,
            &MemoryChannelsPage::ShowChannelPopup);
    connect(rxFreqEdit_, &QWidget::customContextMenuRequested, this,
            &MemoryChannelsPage::ShowRxFreqPopup);
}

void MemoryChannelsPage::BuildSortMenu(QMenu *menu) {
    // The same orders as the column headings, for the keyboard.
    const std::pair<int, const char *> items[] = {
        {-1, QT_TR_NOOP("&Slot Order")},   {TextColumn, QT_TR_NOOP("&Frequency")},
        {NameColumn, QT_TR_NOOP("&Name")}, {LockoutColumn, QT_TR_NOOP("&Lockout")},
        {ShiftColumn, QT_TR_NOOP("S&hift")}, {OffsetColumn, QT_TR_NOOP("&Offset")},
        {ToneColumn, QT_TR_NOOP("&Tone")}, {StepColumn, QT_TR_NOOP("St&ep")}};
    sortViewItems_ = new QActionGroup(menu);
    for (const auto &[column, caption] : items) {
        QAction *a = menu->addAction(tr(caption));
        a->setCheckable(true);
        a->setData(column);
        a->setChecked(column == -1);
        sortViewItems_->addAction(a);
        connect(a, &QAction::triggered, this, [this, column] {
            SortView(column, Qt::AscendingOrder);
        });
    }
    menu->addSeparator();
    reverseView_ = menu->addAction(tr("&Reverse Order"));
    reverseView_->setObjectName("ReverseViewOrder");
    reverseView_->setCheckable(true);
    connect(reverseView_, &QAction::triggered, this, [this](bool reversed) {
        // Slot order reversed is the channel column's descending order.
        const int column = sortColumn_ >= 0 ? sortColumn_ : (reversed ? ChannelColumn : -1);
        SortView(column, reversed ? Qt::DescendingOrder : Qt::AscendingOrder);
    });
}

int MemoryChannelsPage::SlotAtViewPosition(int position) const {
    return channelGrid_->verticalHeader()->logicalIndex(position);
}

int MemoryChannelsPage::ViewPositionOfSlot(int slot) const {
    return channelGrid_->verticalHeader()->visualIndex(slot);
}

void MemoryChannelsPage::SortView(int column, Qt::SortOrder order) {
    if (column == ChannelColumn && order == Qt::AscendingOrder)
        column = -1;
    // Asking again for the order shown orders the rows anew: edits keep rows in their places.
    if (column < 0 && sortColumn_ < 0)
        return;
    ApplyViewOrder(column, order);
}

void MemoryChannelsPage::ApplyViewOrder(int column, Qt::SortOrder order) {
    ChannelSortKey key = ChannelSortKey::Slot;
    if (!SortKeyOf(column, key))
        column = -1;
    sortColumn_ = column;
    sortOrder_ = order;
    QHeaderView *heading = channelGrid_->horizontalHeader();
    if (heading->sortIndicatorSection() != column || heading->sortIndicatorOrder() != order) {
        QSignalBlocker block(heading);
        heading->setSortIndicator(column, order);
    }

    std::vector<int> shown(ChannelTable::kSlotCount);
    if (column < 0) {
        for (int i = 0; i < ChannelTable::kSlotCount; ++i)
            shown[static_cast<std::size_t>(i)] = i;
    } else {
        std::vector<ChannelRecords> channels;
        channels.reserve(ChannelTable::kSlotCount);
        for (int i = 0; i < ChannelTable::kSlotCount; ++i) {
            const ChannelTable::Slot &slot = image_.Channels.At(i);
            channels.push_back({slot.RxRecord, slot.TxRecord, slot.Name});
        }
        shown = SortedChannelOrder(channels, key, order == Qt::DescendingOrder);
    }
    QHeaderView *rows = channelGrid_->verticalHeader();
    for (int position = 0; position < static_cast<int>(shown.size()); ++position) {
        const int from = rows->visualIndex(shown[static_cast<std::size_t>(position)]);
        if (from != position)
            rows->moveSection(from, position);
    }

    // Rows next to each other on a sorted view are not slots next to each other, so a
    // selection there is one row: a range command works on exactly the slot it shows.
    const int current = channelGrid_->currentRow();
    if (column >= 0 && channelGrid_->selectionMode() != QAbstractItemView::SingleSelection) {
        slotOrderSelection_ = channelGrid_->selectionMode();
        channelGrid_->setSelectionMode(QAbstractItemView::SingleSelection);
        channelGrid_->clearSelection();
        if (current >= 0)
            channelGrid_->selectRow(current);
    } else if (column < 0) {
        channelGrid_->setSelectionMode(slotOrderSelection_);
    }
    if (current >= 0)
        channelGrid_->scrollTo(channelGrid_->currentIndex());

    for (QAction *a : sortViewItems_->actions())
        a->setChecked(a->data().toInt() == (column == ChannelColumn ? -1 : column));
    reverseView_->setChecked(column >= 0 && order == Qt::DescendingOrder);
}

void MemoryChannelsPage::ShowChannelPopup(const QPoint &pos) {
    popupMenu1_->popup(channelGrid_->viewport()->mapToGlobal(pos));
}

// A right-click leaves the current row and the selection alone, so that the pop-up menu's
// commands act on them; only a click outside the selection selects the clicked row first, as
// a left click would. The grid itself would move the current row to the clicked one.
bool MemoryChannelsPage::eventFilter(QObject *watched, QEvent *event) {
    const auto type = event->type();
    if (watched == channelGrid_->viewport() && type == QEvent::Resize)
        FitColumns();
    if (watched == channelGrid_->viewport() &&
        (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick ||
         type == QEvent::MouseButtonRelease || type == QEvent::MouseMove)) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (!(mouse->button() == Qt::RightButton ||
              (type == QEvent::MouseMove && mouse->buttons() == Qt::RightButton)))
            return QWidget::eventFilter(watched, event);
        const int row = channelGrid_->rowAt(static_cast<int>(mouse->position().y()));
        if (type == QEvent::MouseButtonPress && row >= 0 &&
            !image_.Editor.InChannelSelection(row + 1))
            channelGrid_->setCurrentCell(row, 1);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void MemoryChannelsPage::FitColumns() {
    int natural = 0;
    for (const int width : naturalWidths_)
        natural += width;
    // Two thirds of the room beyond the columns' own widths to the channel text, a third to the
    // name; none to the short columns.
    const int extra = std::max(0, channelGrid_->viewport()->width() - natural);
    channelGrid_->setColumnWidth(TextColumn, naturalWidths_[TextColumn] + extra - extra / 3);
    channelGrid_->setColumnWidth(NameColumn, naturalWidths_[NameColumn] + extra / 3);
}

void MemoryChannelsPage::ShowRxFreqPopup(const QPoint &pos) {
    const QPoint global = rxFreqEdit_->mapToGlobal(pos);
    if (page_.Layout().RxFreqPopup) {
        popupMenu2_->popup(global);
        return;
    }
    QMenu *standard = rxFreqEdit_->createStandardContextMenu();
    standard->setAttribute(Qt::WA_DeleteOnClose);
    standard->popup(global);
}

void MemoryChannelsPage::ApplySeparator(char separator) {
    const EntryMasks masks = EntryMasks::ForSeparator(separator);
    for (QLineEdit *e : {rxFreqEdit_, txFreqEdit_})
        e->setInputMask(QString::fromStdString(ToQtInputMask(masks.RxFreqEdit)));
    offsetFreqEdit_->setInputMask(QString::fromStdString(ToQtInputMask(masks.OffsetFreqEdit)));
    for (QComboBox *box : {ctssComboBox_, toneComboBox_}) {
        QSignalBlocker block(box);
        const int index = box->currentIndex();
        box->clear();
        for (const char *tone : ToneTable)
            box->addItem(Show(ItemTextForSeparator(tone, separator)));
        box->setCurrentIndex(index);
    }
}

void MemoryChannelsPage::MirrorEditor() {
    const EditorControls &c = image_.Editor.Controls;
    const EditorLayout &l = page_.Layout();

    SetText(rxFreqEdit_, Show(c.RxFreqEdit));
    SetText(txFreqEdit_, Show(c.TxFreqEdit));
    // An offset of 10 MHz or more takes a second integer digit, so it shows whole.
    const QString offsetMask = QString::fromStdString(
        ToQtInputMask(FrequencyEntryRules::OffsetEditMask(c.OffsetFreqEdit, c.Separator)));
    if (offsetFreqEdit_->property("entryMask").toString() != offsetMask) {
        QSignalBlocker block(offsetFreqEdit_);
        offsetFreqEdit_->setInputMask(offsetMask);
        offsetFreqEdit_->setProperty("entryMask", offsetMask);
    }
    SetText(offsetFreqEdit_, Show(c.OffsetFreqEdit));
    SetText(memoryNameEdit_, Show(c.MemoryNameEdit));
    SetText(dtmfEdit_, Show(c.DTMFEdit));
    SetText(dtmfNameEdit_, Show(c.DTMFNameEdit));
    SetIndex(rxStepComboBox_, c.RxStepComboBox);
    SetIndex(txStepComboBox_, c.TxStepComboBox);
    SetIndex(toneComboBox_, c.ToneComboBox);
    SetIndex(ctssComboBox_, c.CTSSComboBox);
    SetChecked(reverseCheckBox_, c.ReverseCheckBox);
    SetChecked(toneCheckBox_, c.ToneCheckBox);
    SetChecked(ctssCheckBox_, c.CTSSCheckBox);
    SetChecked(lockoutCheckBox_, c.LockoutCheckBox);
    CheckGroup(offsetButtons_, c.OffsetRadioGroup());
    CheckGroup(amfmButtons_, c.AMFMRadioGroup);

    for (QWidget *w : txControls_)
        w->setVisible(c.TxControlsVisible);
    for (QWidget *w : offsetControls_)
        w->setVisible(c.OffsetControlsVisible);
    amfmRadioGroup_->setVisible(c.AMFMRadioGroupVisible);

    tonePanel_->setVisible(l.TonePanel);
    rxPanel_->setVisible(l.RxPanel);
    offsetRadioGroup_->setVisible(l.OffsetRadioGroup);
    reverseCheckBox_->setVisible(l.ReverseCheckBox);
    memoryNameGroupBox_->setVisible(l.MemoryNameGroupBox);
    powerLabel_->setVisible(l.PowerControls);
    powerComboBox_->setVisible(l.PowerControls);
    programVfoGroupBox_->setVisible(l.ProgramVFOGroupBox);
    hideSplitPanel_->setVisible(l.HideSplitPanel);
    // Covered means out of sight and out of reach for the keyboard too.
    offsetButtons_->button(0)->setEnabled(!l.HideSplitPanel);
    offsetButtons_->button(0)->setVisible(!l.HideSplitPanel);
    dtmfGroupBox_->setVisible(l.DTMFGroupBox);
    channelGrid_->setVisible(l.ChannelStringGrid);
    if (lists_ && (l.VFOStringGrid || l.CallStringGrid || l.DTMFStringGrid))
        BuildListGrids();
    if (vfoGrid_) {
        vfoGrid_->setVisible(l.VFOStringGrid);
        callGrid_->setVisible(l.CallStringGrid);
        dtmfGrid_->setVisible(l.DTMFStringGrid);
    }
    clearButton_->setVisible(l.ClearButton);
    cnaLabel_->setVisible(l.CNALabel);

    // A channel that could not be shown is out of reach until it is cleared or overwritten.
    const bool editable = !image_.Editor.ChannelsShown() || image_.Editor.Editable();
    for (QWidget *w : editorPanel_->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (w != clearButton_)
            w->setEnabled(editable);

    if (lists_)
        lists_->MirrorEditor();

    cutandShrink1_->setEnabled(page_.CutandShrinkEnabled());
    insert1_->setEnabled(page_.InsertEnabled());

    if (image_.Editor.TabSet1 >= 0 && tabSet1_->currentIndex() != image_.Editor.TabSet1) {
        QSignalBlocker block(tabSet1_);
        tabSet1_->setCurrentIndex(image_.Editor.TabSet1);
    }
    const int row = image_.Editor.ChannelGridRow - 1;
    if (row >= 0 && row < channelGrid_->rowCount() && channelGrid_->currentRow() != row) {
        QSignalBlocker block(channelGrid_);
        channelGrid_->setCurrentCell(row, std::max(channelGrid_->currentColumn(), 1));
    }
}

void MemoryChannelsPage::BuildListGrids() {
    if (vfoGrid_)
        return;
    vfoGrid_ = MakeGrid("VFOStringGrid", 4, this);
    callGrid_ = MakeGrid("CallStringGrid", 2, this);
    dtmfGrid_ = MakeGrid("DTMFStringGrid", 10, this);
    // Where they would have stood had they been made with the page: under the channel grid,
    // and after it in the order Tab visits the controls.
    int at = listColumn_->indexOf(channelGrid_) + 1;
    QWidget *before = channelGrid_;
    for (QTableWidget *grid : {vfoGrid_, callGrid_, dtmfGrid_}) {
        grid->setVisible(false);
        listColumn_->insertWidget(at++, grid);
        QWidget::setTabOrder(before, grid);
        before = grid;
    }
    lists_->AttachGrids(vfoGrid_, callGrid_, dtmfGrid_);
    const EditorLayout &l = page_.Layout();
    vfoGrid_->setVisible(l.VFOStringGrid);
    callGrid_->setVisible(l.CallStringGrid);
    dtmfGrid_->setVisible(l.DTMFStringGrid);
    if (ListGridsBuilt)
        ListGridsBuilt();
}

void MemoryChannelsPage::MirrorMarks() {
    for (int i = 0; i < ChannelTable::kSlotCount; ++i)
        ShowChangeMark(channelGrid_, i, image_.Channels.ChangeMark(i));
    lists_->MirrorMarks();
}

void MemoryChannelsPage::MirrorChannelRow(int index) {
    // Only what differs is written: every write tells the grid, and most cells of a fresh or a
    // re-read row hold what they held (an empty cell shows as an empty text).
    auto put = [this, index](int column, int role, const QString &value) {
        QTableWidgetItem *item = channelGrid_->item(index, column);
        if (item->data(role).toString() != value)
            item->setData(role, value);
    };
    put(TextColumn, Qt::DisplayRole, Show(image_.Channels.GridText(index)));
    const ChannelTable::Slot &slot = image_.Channels.At(index);
    const ChannelSummary summary = SummarizeChannel(slot.RxRecord, slot.TxRecord,
                                                    image_.Editor.Controls.Separator, slot.Name);
    put(NameColumn, Qt::DisplayRole, Show(summary.Name));
    put(LockoutColumn, Qt::DisplayRole,
        summary.Lockout ? QString::fromUtf8(kLockoutMark) : QString());
    put(LockoutColumn, Qt::AccessibleTextRole, summary.Lockout ? tr("Locked out") : QString());
    int column = ShiftColumn;
    for (const std::string *text : {&summary.Shift, &summary.Offset, &summary.Tone, &summary.Step})
        put(column++, Qt::DisplayRole, Show(*text));
}

} // namespace quarn

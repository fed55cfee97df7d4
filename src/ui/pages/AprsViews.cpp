/*
 * Shows what an APRS monitor has heard as a sortable table, a map and a message list, with buttons
 * for logging and export. It is built in two stages: the constructor makes the tabs, buttons and
 * an empty stack, and Attach later adds the three views over the monitor's data. After that the
 * owner passes on news through Changed, SetViewpoint and SetLogState. User commands go the other
 * way, through callbacks that the owner assigns and that are skipped while unset.
 */
#include "AprsViews.h"

#include "AprsMapView.h"
#include "AprsMonitor.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStackedWidget>
#include <QTabBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace quarn {

namespace {

QString Shown(const std::string &bytes) {
    return QString::fromStdString(aprs::ShownText(bytes));
}

} // namespace

AprsViews::AprsViews(QWidget *parent) : QWidget(parent) {
    setObjectName("AprsViews");
    // A tab row over a stack of views rather than a page control: the views are a part of the
    // terminal's page, not pages of their own.
    tabs_ = new QTabBar(this);
    tabs_->setObjectName("AprsViewTabs");
    tabs_->setAccessibleName(tr("Heard stations, map and messages"));
    tabs_->setDrawBase(false);
    tabs_->setExpanding(false);
    pages_ = new QStackedWidget(this);
    pages_->setObjectName("AprsViewPages");
    // The tabs are there from the start, so that the first layout gives the row its height;
    // their views come with the monitor.
    for (const QString &caption : {tr("Heard"), tr("Map"), tr("Messages")})
        tabs_->addTab(caption);
    // Tab and page are matched by index alone, so Attach must add the views in the order of the
    // captions above. Until then the stack is empty and a tab change has no page to show.
    connect(tabs_, &QTabBar::currentChanged, pages_, &QStackedWidget::setCurrentIndex);

    sortBy_ = new QComboBox(this);
    sortBy_->setObjectName("HeardSortComboBox");
    sortBy_->setAccessibleName(tr("Sort heard stations by"));
    // As narrow as a short item: the list's longest items must not widen the views.
    sortBy_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    sortBy_->setMinimumContentsLength(12);
    // The access keys in this widget are O, L, G and X; a new one should differ from them.
    auto *sortLabel = new QLabel(tr("S&ort by"), this);
    sortLabel->setBuddy(sortBy_);

    logButton_ = new QPushButton(tr("&Log to file\u2026"), this);
    logButton_->setObjectName("LogToFileButton");
    logButton_->setAccessibleName(tr("Log received lines to a file"));
    stopLogButton_ = new QPushButton(tr("Stop lo&gging"), this);
    stopLogButton_->setObjectName("StopLoggingButton");
    stopLogButton_->setAccessibleName(tr("Stop logging received lines"));
    stopLogButton_->setEnabled(false);
    exportButton_ = new QPushButton(tr("E&xport heard\u2026"), this);
    exportButton_->setObjectName("ExportHeardButton");
    exportButton_->setAccessibleName(tr("Export heard stations"));
    auto *exportMenu = new QMenu(exportButton_);
    exportMenu->setObjectName("ExportHeardMenu");
    const std::pair<aprs::ExportFormat, QString> formats[] = {
        {aprs::ExportFormat::Gpx, tr("As &GPX\u2026")},
        {aprs::ExportFormat::Kml, tr("As &KML\u2026")},
        {aprs::ExportFormat::Csv, tr("As &CSV\u2026")}};
    for (const auto &[format, caption] : formats) {
        QAction *action = exportMenu->addAction(caption);
        action->setObjectName(QString("ExportHeard%1").arg(aprs::FormatName(format)));
        // The capture copies the format, because the loop's array is gone by the time the action
        // is triggered. Export is tested at that moment, so the owner may assign it after
        // construction.
        connect(action, &QAction::triggered, this, [this, format = format] {
            if (Export)
                Export(format);
        });
    }
    exportButton_->setMenu(exportMenu);
    logState_ = new QLabel(this);
    logState_->setObjectName("LogStateLabel");
    logState_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The sentence wraps within the views, whatever the font; a long path is cut at the views'
    // edge rather than widening them, and the tooltip holds it whole.
    logState_->setWordWrap(true);
    logState_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Needs both stopLogButton_ and logState_, so it has to follow their creation.
    SetLogState(false, {});

    connect(logButton_, &QPushButton::clicked, this, [this] {
        if (ChooseLogFile)
            ChooseLogFile();
    });
    connect(stopLogButton_, &QPushButton::clicked, this, [this] {
        if (StopLogging)
            StopLogging();
    });

    auto *sortRow = new QHBoxLayout;
    sortRow->addWidget(sortLabel);
    sortRow->addWidget(sortBy_, 1);
    // Two short rows, so that the buttons do not make the views wide.
    auto *logRow = new QHBoxLayout;
    logRow->addWidget(logButton_);
    logRow->addWidget(stopLogButton_);
    logRow->addStretch(1);
    auto *exportRow = new QHBoxLayout;
    exportRow->addWidget(exportButton_);
    exportRow->addStretch(1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 0, 0, 0);
    layout->addWidget(tabs_);
    layout->addWidget(pages_, 1);
    layout->addLayout(sortRow);
    layout->addLayout(logRow);
    layout->addWidget(logState_);
    layout->addLayout(exportRow);
}

// Works once: a later call returns at once, even with a different monitor. The views keep pointing
// into the monitor's data, so the monitor must outlive them.
void AprsViews::Attach(const aprs::AprsMonitor &monitor) {
    if (monitor_)
        return;
    monitor_ = &monitor;
    heard_ = new AprsHeardView(monitor.Heard, pages_);
    map_ = new AprsMapView(monitor.Heard, pages_);
    messages_ = new QTreeWidget(pages_);
    messages_->setObjectName("HeardMessagesList");
    messages_->setAccessibleName(tr("Messages to My Call and bulletins"));
    messages_->setRootIsDecorated(false);
    messages_->setUniformRowHeights(true);
    messages_->setHeaderLabels({tr("Time"), tr("From"), tr("To"), tr("Message")});
    messages_->header()->setStretchLastSection(true);
    for (QWidget *view : {static_cast<QWidget *>(heard_), static_cast<QWidget *>(map_),
                          static_cast<QWidget *>(messages_)})
        pages_->addWidget(view);
    // Catches up with a tab that was chosen while the stack was still empty.
    pages_->setCurrentIndex(tabs_->currentIndex());

    // The sort list names the heard table's columns; both ways in step with the heading.
    for (int column = 0; column < HeardTableModel::kColumns; ++column) {
        const QString name = heard_->Table()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
        sortBy_->addItem(name + tr(", ascending"), QVariant::fromValue(qMakePair(column, 0)));
        sortBy_->addItem(name + tr(", descending"), QVariant::fromValue(qMakePair(column, 1)));
    }
    auto showOrder = [this](int column, Qt::SortOrder order) {
        const int item = column * 2 + (order == Qt::DescendingOrder ? 1 : 0);
        if (sortBy_->currentIndex() != item) {
            // Without the block, following a click on the heading would set off the list's own
            // handler and sort the table a second time.
            const QSignalBlocker block(sortBy_);
            sortBy_->setCurrentIndex(item);
        }
    };
    // Shows the table's present order in the list, which otherwise stands on its first item after
    // being filled.
    showOrder(heard_->horizontalHeader()->sortIndicatorSection(),
              heard_->horizontalHeader()->sortIndicatorOrder());
    connect(heard_->horizontalHeader(), &QHeaderView::sortIndicatorChanged, this, showOrder);
    // Connected only now, because adding the first item already changes the current index and
    // would have re-sorted the table.
    connect(sortBy_, &QComboBox::currentIndexChanged, this, [this](int item) {
        if (item >= 0)
            heard_->sortByColumn(item / 2, item % 2 ? Qt::DescendingOrder : Qt::AscendingOrder);
    });
    // The monitor may have heard stations and messages before the views existed, so both are
    // filled right away.
    map_->Refresh();
    FillMessages();
}

// News that comes before Attach can be dropped, since Attach reads the monitor's whole content.
// The map is measured afresh each time because one station can change the ring scale; the message
// list is rebuilt only when the update carries a message.
void AprsViews::Changed(const aprs::HeardStations::Update &update) {
    if (!monitor_)
        return;
    heard_->Table()->StationChanged(update);
    map_->Refresh();
    if (update.message)
        FillMessages();
}

// A viewpoint given before Attach is not remembered, so the owner has to give it again afterwards.
void AprsViews::SetViewpoint(const AprsViewpoint &viewpoint) {
    if (!monitor_)
        return;
    heard_->Table()->SetViewpoint(viewpoint);
    map_->SetViewpoint(viewpoint);
}

// The path is used only while active is true, so it may be empty otherwise.
void AprsViews::SetLogState(bool active, const QString &path) {
    stopLogButton_->setEnabled(active);
    logState_->setText(active ? tr("Logging received lines to %1").arg(path)
                              : tr("Received lines are not logged."));
    logState_->setToolTip(logState_->text());
}

// Qt also sends show events when a minimised window is restored, so the callback can run many
// times and must allow for that.
void AprsViews::showEvent(QShowEvent *event) {
    if (AboutToShow)
        AboutToShow();
    QWidget::showEvent(event);
}

// Rebuilds the whole list, so the selection does not survive a new message. Walking backwards puts
// the last entry of the monitor's list at the top. Needs monitor_ and messages_, which Attach sets
// before its own call.
void AprsViews::FillMessages() {
    messages_->clear();
    const auto &messages = monitor_->Heard.Messages();
    for (auto it = messages.rbegin(); it != messages.rend(); ++it) {
        const aprs::ReceivedMessage &message = *it;
        const QString time = HeardTableModel::TimeText(message.heard);
        QString text = Shown(message.text);
        if (message.copies > 1)
            text += tr(" (%1 times)").arg(message.copies);
        auto *item = new QTreeWidgetItem(
            messages_, {time, Shown(message.from), Shown(message.addressee), text});
        // All four values go into one arg call, so that a received text containing something like
        // %1 is not itself taken for a place to fill. A bulletin is named by its addressee, while
        // a message reads "to" and its addressee.
        const QString sentence =
            (message.bulletin ? tr("Bulletin %1 from %2 at %3: %4")
                              : tr("Message %1 from %2 at %3: %4"))
                .arg(message.bulletin ? Shown(message.addressee) : tr("to ") + Shown(message.addressee),
                     Shown(message.from), time, text);
        // Covers the four columns of the header, so that the full sentence is available even where
        // a cell cuts its text short.
        for (int column = 0; column < 4; ++column) {
            item->setData(column, Qt::AccessibleDescriptionRole, sentence);
            item->setToolTip(column, sentence);
        }
        // Makes the first cell speak for the row, so a screen reader need not visit each column.
        item->setData(0, Qt::AccessibleTextRole, sentence);
    }
}

} // namespace quarn

/*
 * Presents a live list of heard stations as a sortable table. HeardTableModel reads straight from
 * a HeardStations object it does not own, so a change to that list has to be reported through
 * StationChanged or Reset before the views can follow. For each cell, Display makes the text and
 * SortKey the value that the proxy compares. The view shows the proxy, so its row numbers can
 * differ from the model's and must be mapped before they are passed to RowSentence.
 */
#include "AprsHeardView.h"

#include "AprsSymbols.h"

#include <QDateTime>
#include <QHeaderView>
#include <QSortFilterProxyModel>

#include <chrono>
#include <limits>

namespace quarn {

namespace {

QString Text(const std::string &utf8) {
    return QString::fromStdString(utf8);
}

// Station names, symbols and comments pass through ShownText first, while text composed by the
// aprs helpers goes to Text directly.
QString Shown(const std::string &bytes) {
    return Text(aprs::ShownText(bytes));
}

// Serves both as the sort key and as input to QDateTime, which counts from 1970 in UTC; the clock
// behind TimePoint must use the same epoch.
qint64 Milliseconds(aprs::TimePoint time) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
}

// A symbol code of 0 means the station has no symbol and gives an empty string. Any table
// character other than '/' is looked up as the alternate table, so '3' is treated like '\\'.
QString SymbolMeaning(const aprs::HeardStation &station) {
    if (station.symbolCode == 0)
        return {};
    // An overlay character stands on the alternate table's symbol.
    const char table = station.symbolTable == '/' ? '/' : '\\';
    return QString::fromUtf8(AprsSymbolMeaning(table, station.symbolCode));
}

} // namespace

// Keeps a reference, not a copy: the station list must outlive the model.
HeardTableModel::HeardTableModel(const aprs::HeardStations &heard, QObject *parent)
    : QAbstractTableModel(parent), heard_(heard) {}

int HeardTableModel::rowCount(const QModelIndex &parent) const {
    // A valid parent is a cell, and cells of a table have no children.
    return parent.isValid() ? 0 : static_cast<int>(heard_.Stations().size());
}

int HeardTableModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : kColumns;
}

QString HeardTableModel::TimeText(aprs::TimePoint time) {
    const QDateTime when = QDateTime::fromMSecsSinceEpoch(Milliseconds(time));
    // The date is compared at each call, so a time from yesterday evening gains its date when the
    // cell is next read after midnight.
    if (when.date() == QDate::currentDate())
        return when.toString("HH:mm:ss");
    return when.toString("yyyy-MM-dd HH:mm:ss");
}

QVariant HeardTableModel::Display(const aprs::HeardStation &station, int column) const {
    switch (column) {
    case Call:
        return Shown(station.name);
    case LastHeard:
        return TimeText(station.lastHeard);
    case Packets:
        return station.packets;
    case Type:
        return Text(station.TypeText());
    case Position:
        return station.position ? Text(aprs::PositionText(*station.position)) : QString();
    case Distance:
        // RangeOf may yield no range; the cell then stays empty, as does the bearing.
        if (auto range = aprs::HeardStations::RangeOf(station, viewpoint_.own, viewpoint_.unit))
            return Text(aprs::DistanceText(range->distance, viewpoint_.unit));
        return QString();
    case Bearing:
        if (auto range = aprs::HeardStations::RangeOf(station, viewpoint_.own, viewpoint_.unit))
            return Text(aprs::BearingText(range->bearing)) + " " +
                   QString::fromLatin1(aprs::CompassPoint(range->bearing));
        return QString();
    case Symbol: {
        if (station.symbolCode == 0)
            return QString();
        const QString meaning = SymbolMeaning(station);
        const QString symbol = Shown(station.SymbolText());
        return meaning.isEmpty() ? symbol : symbol + "  " + meaning;
    }
    case Comment:
        return Shown(station.CommentOrStatus());
    default:
        return {};
    }
}

// Gives numbers for times, counts, latitude and ranges, so that 9 packets sort before 10, which a
// comparison as text would reverse.
QVariant HeardTableModel::SortKey(const aprs::HeardStation &station, int column) const {
    switch (column) {
    case LastHeard:
        return Milliseconds(station.lastHeard);
    case Packets:
        return station.packets;
    case Position:
        // Positions sort by latitude alone. Real latitudes lie between -90 and 90, so -1000 puts
        // stations without a position below all the others.
        return station.position ? station.position->latitude : -1000.0;
    case Distance:
    case Bearing:
        if (auto range = aprs::HeardStations::RangeOf(station, viewpoint_.own, viewpoint_.unit))
            return column == Distance ? range->distance : range->bearing;
        // Stations without a distance sort after every station with one.
        return std::numeric_limits<double>::max();
    default:
        // The remaining columns sort by their displayed text, in lower case so that capitals do
        // not affect the order.
        return Display(station, column).toString().toLower();
    }
}

QVariant HeardTableModel::data(const QModelIndex &index, int role) const {
    // rowCount reads the live list, so an index left over from a longer list gives an empty value
    // instead of reading past the end.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const aprs::HeardStation &station = heard_.Stations()[static_cast<std::size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return Display(station, index.column());
    case kSortRole:
        return SortKey(station, index.column());
    case Qt::ToolTipRole:
    case Qt::AccessibleDescriptionRole:
        return RowSentence(index.row());
    case Qt::AccessibleTextRole:
        // The row's first cell names the whole row; the others read as they show, with
        // their column.
        if (index.column() == Call)
            return RowSentence(index.row());
        return headerData(index.column(), Qt::Horizontal, Qt::DisplayRole).toString() + ": " +
               Display(station, index.column()).toString();
    case Qt::TextAlignmentRole:
        if (index.column() == Packets || index.column() == Distance)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    default:
        return {};
    }
}

QVariant HeardTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case Call:
        return tr("Call");
    case LastHeard:
        return tr("Last heard");
    case Packets:
        return tr("Packets");
    case Type:
        return tr("Type");
    case Position:
        return tr("Position");
    case Distance:
        return tr("Distance");
    case Bearing:
        return tr("Bearing");
    case Symbol:
        return tr("Symbol");
    case Comment:
        return tr("Comment or status");
    default:
        return {};
    }
}

QString HeardTableModel::RowSentence(int row) const {
    if (row < 0 || row >= rowCount())
        return {};
    const aprs::HeardStation &station = heard_.Stations()[static_cast<std::size_t>(row)];
    // Uses the same range, unit, time text and symbol meaning as the cells, so what is read aloud
    // agrees with what is shown.
    return Text(aprs::StationSentence(
        station, aprs::HeardStations::RangeOf(station, viewpoint_.own, viewpoint_.unit),
        viewpoint_.unit, TimeText(station.lastHeard).toStdString(),
        SymbolMeaning(station).toStdString()));
}

// Call this after the list itself has been updated, once for each update. A removal is tested
// first and resets everything, because the rows behind the removed one have moved.
void HeardTableModel::StationChanged(const aprs::HeardStations::Update &update) {
    if (update.removed) {
        Reset();
        return;
    }
    const int row = static_cast<int>(update.station);
    if (update.added) {
        // Nothing stands between the two calls because heard_ is expected to hold the new station
        // already; they only announce its row.
        beginInsertRows({}, row, row);
        endInsertRows();
        return;
    }
    // Announces the whole row, which lets the proxy move the station to its new place, for
    // instance to the top when sorted by last heard.
    emit dataChanged(index(row, 0), index(row, kColumns - 1));
}

void HeardTableModel::SetViewpoint(const AprsViewpoint &viewpoint) {
    // The has_value comparison comes before the coordinates: once it holds and the new position is
    // set, viewpoint_.own is set too and may be dereferenced.
    const bool same = viewpoint.unit == viewpoint_.unit &&
                      viewpoint.own.has_value() == viewpoint_.own.has_value() &&
                      (!viewpoint.own || (viewpoint.own->latitude == viewpoint_.own->latitude &&
                                          viewpoint.own->longitude == viewpoint_.own->longitude));
    viewpoint_ = viewpoint;
    // Covers all columns, not just distance and bearing, since the tooltip and description of each
    // cell contain the range. The row check avoids asking for row -1 in an empty table.
    if (!same && rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, kColumns - 1));
}

void HeardTableModel::Reset() {
    // The list has already changed by now; the pair makes attached views and the proxy drop their
    // state and read it again.
    beginResetModel();
    endResetModel();
}

AprsHeardView::AprsHeardView(const aprs::HeardStations &heard, QWidget *parent)
    : QTableView(parent) {
    setObjectName("HeardTable");
    setAccessibleName(tr("Heard stations"));
    model_ = new HeardTableModel(heard, this);
    proxy_ = new QSortFilterProxyModel(this);
    proxy_->setSourceModel(model_);
    // Without this role the proxy would compare the displayed text.
    proxy_->setSortRole(HeardTableModel::kSortRole);
    // Sorts again when rows are added or their data change, so the table stays in order as packets
    // arrive.
    proxy_->setDynamicSortFilter(true);
    setModel(proxy_);
    setSortingEnabled(true);
    // The station heard last on top until the user chooses another order.
    sortByColumn(HeardTableModel::LastHeard, Qt::DescendingOrder);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab then moves on to the next widget instead of stepping through the cells.
    setTabKeyNavigation(false);
    setWordWrap(false);
    setAlternatingRowColors(true);
    verticalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // Widths for the first eight columns, in the order of the Column enum; the ninth, Comment,
    // takes the remaining space as the stretched last section.
    const int widths[] = {90, 84, 64, 110, 170, 72, 84, 150};
    for (int column = 0; column < static_cast<int>(std::size(widths)); ++column)
        setColumnWidth(column, widths[column]);
}

} // namespace quarn

#pragma once

#include "HeardStations.h"

#include <QAbstractTableModel>
#include <QTableView>

#include <functional>
#include <optional>
#include <vector>

class QSortFilterProxyModel;

namespace quarn {

// What the heard views measure from: the APRS page's My Position and Unit.
struct AprsViewpoint {
    std::optional<aprs::LatLon> own;
    aprs::DistanceUnit unit = aprs::DistanceUnit::Miles;
};

// The heard stations as a table: one row a station, in the order first heard.
class HeardTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Call, LastHeard, Packets, Type, Position, Distance, Bearing, Symbol, Comment, kColumns };
    // The role the view sorts by: numbers for counts, times and distances.
    static constexpr int kSortRole = Qt::UserRole + 1;

    explicit HeardTableModel(const aprs::HeardStations &heard, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // A station was added or heard again.
    void StationChanged(const aprs::HeardStations::Update &update);
    // The own position or unit changed: every distance and bearing.
    void SetViewpoint(const AprsViewpoint &viewpoint);
    // The list changed as a whole.
    void Reset();

    // The row read as one sentence (the accessible description of each of its cells).
    QString RowSentence(int row) const;
    // "06:12:26", or with its date when it was not today.
    static QString TimeText(aprs::TimePoint time);

private:
    QVariant Display(const aprs::HeardStation &station, int column) const;
    QVariant SortKey(const aprs::HeardStation &station, int column) const;

    const aprs::HeardStations &heard_;
    AprsViewpoint viewpoint_;
};

// The "Heard" view: the heard stations' table, sortable by a click on a heading (or with the
// keyboard by the header's context), each row one sentence for a screen reader.
class AprsHeardView : public QTableView {
    Q_OBJECT
public:
    explicit AprsHeardView(const aprs::HeardStations &heard, QWidget *parent = nullptr);

    HeardTableModel *Table() const { return model_; }
    QSortFilterProxyModel *Sorted() const { return proxy_; }

private:
    HeardTableModel *model_;
    QSortFilterProxyModel *proxy_;
};

} // namespace quarn

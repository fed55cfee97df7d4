#pragma once

#include "AprsHeardView.h"
#include "HeardExport.h"

#include <QWidget>

#include <functional>

class QComboBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QTreeWidget;

namespace quarn {

namespace aprs {
class AprsMonitor;
}
class AprsMapView;

// Beside the packet terminal: what the radio's TNC heard, decoded. Three views in tabs
// ("Heard", "Map", "Messages") and under them the log and export commands. Empty until a
// monitor is attached; it only shows what the monitor holds and sends nothing anywhere.
class AprsViews : public QWidget {
    Q_OBJECT
public:
    explicit AprsViews(QWidget *parent = nullptr);

    // Builds the views over the monitor's stations and messages.
    void Attach(const aprs::AprsMonitor &monitor);
    // What changed in the monitor.
    void Changed(const aprs::HeardStations::Update &update);
    // Distances and bearings from here on, in this unit.
    void SetViewpoint(const AprsViewpoint &viewpoint);
    // Whether a log is being written, and where.
    void SetLogState(bool active, const QString &path);

    // The commands' buttons call these.
    std::function<void()> ChooseLogFile;
    std::function<void()> StopLogging;
    std::function<void(aprs::ExportFormat)> Export;
    // Told before the views are shown, so they measure from the current My Position.
    std::function<void()> AboutToShow;

    // The row of view tabs ("Heard", "Map", "Messages") and the views it chooses between.
    QTabBar *Tabs() const { return tabs_; }
    QStackedWidget *Pages() const { return pages_; }
    AprsHeardView *HeardView() const { return heard_; }
    AprsMapView *MapView() const { return map_; }
    QTreeWidget *MessagesView() const { return messages_; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FillMessages();

    const aprs::AprsMonitor *monitor_ = nullptr;
    QTabBar *tabs_;
    QStackedWidget *pages_;
    AprsHeardView *heard_ = nullptr;
    AprsMapView *map_ = nullptr;
    QTreeWidget *messages_ = nullptr;
    QComboBox *sortBy_;
    QLabel *logState_;
    QPushButton *logButton_;
    QPushButton *stopLogButton_;
    QPushButton *exportButton_;
};

} // namespace quarn

#pragma once

#include "AprsHeardView.h"

#include <QWidget>

namespace quarn {

// The "Map" view: the heard stations around My Position, north up, each at its bearing and
// distance, with range rings and their labels. Drawn with the palette's colours alone: no
// tiles, nothing fetched.
class AprsMapView : public QWidget {
    Q_OBJECT
public:
    explicit AprsMapView(const aprs::HeardStations &heard, QWidget *parent = nullptr);

    void SetViewpoint(const AprsViewpoint &viewpoint);
    // The stations changed: drawn again, and the description follows.
    void Refresh();

    // The distance between two rings for the farthest station, in the view's unit: 1, 2 or 5
    // times a power of ten, so that at most four rings hold every station.
    static double RingStep(double farthest);
    // What the map shows, in words: for a screen reader and the tests.
    QString Summary() const;
    // Where a station is drawn, in widget pixels; nothing when it is not on the map.
    std::optional<QPointF> StationPoint(const aprs::HeardStation &station) const;
    // The stations the map shows (positions known, not killed) and the ring spacing and count.
    int ShownStations() const;
    double Step() const { return step_; }
    int Rings() const { return rings_; }
    QSize sizeHint() const override { return {360, 320}; }
    QSize minimumSizeHint() const override { return {160, 160}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void Measure();
    QPointF Centre() const;
    double Radius() const;

    const aprs::HeardStations &heard_;
    AprsViewpoint viewpoint_;
    double step_ = 1;
    int rings_ = 1;
};

} // namespace quarn

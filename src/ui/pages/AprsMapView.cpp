/*
 * Plots heard stations by bearing and distance around the user's own position, over range rings
 * whose spacing fits the farthest station. SetViewpoint and Refresh run Measure, which reads the
 * station list and stores step_ and rings_, and then ask for a repaint. Painting, Summary and
 * StationPoint only read those two members, so a change in the list needs a Refresh before scale
 * and dots agree again. Without an own position there is no centre, and the widget shows a
 * sentence instead.
 */
#include "AprsMapView.h"

#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quarn {

namespace {

// RingStep divides the farthest distance by this to find the least usable step, and Measure caps
// rings_ at it, so the two must share one number.
constexpr int kMaxRings = 4;
// RingLabel prints at most one decimal, so a finer step such as 0.05 could not be labelled
// correctly.
constexpr double kSmallestStep = 0.1;

// Steps below 1 are 0.1, 0.2 or 0.5, so one decimal is enough. The tolerance lets a product that
// is off by a rounding error still print as a whole number.
QString RingLabel(double distance, aprs::DistanceUnit unit) {
    const bool whole = std::fabs(distance - std::round(distance)) < 1e-9;
    return QString::number(distance, 'f', whole ? 0 : 1) + " " +
           QString::fromLatin1(aprs::DistanceUnitName(unit));
}

// Measure, ShownStations and StationPoint share this test, so that a killed station neither
// stretches the scale nor is counted or drawn.
bool OnMap(const aprs::HeardStation &station) {
    return station.position && !station.killed;
}

} // namespace

// Keeps a reference to the station list, not a copy, so the list must outlive the widget. The
// accessible description is first set by Refresh, which AprsViews::Attach calls after
// construction.
AprsMapView::AprsMapView(const aprs::HeardStations &heard, QWidget *parent)
    : QWidget(parent), heard_(heard) {
    setObjectName("HeardMap");
    setAccessibleName(tr("Map of heard stations"));
    setFocusPolicy(Qt::StrongFocus);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    Measure();
}

// Takes the smallest of 1, 2, 5 and 10 times a power of ten that reaches a quarter of the
// distance. For 37 the quarter is 9.25 and the power 1, so 1, 2 and 5 fall short and the step is
// 10; for 12 the quarter is 3 and the step 5.
double AprsMapView::RingStep(double farthest) {
    // Written as a negation so that NaN is caught along with zero and negative distances; log10
    // below needs a positive, finite number.
    if (!(farthest > 0) || !std::isfinite(farthest))
        return 1;
    const double least = farthest / kMaxRings;
    const double power = std::pow(10.0, std::floor(std::log10(least)));
    for (double m : {1.0, 2.0, 5.0, 10.0}) {
        const double step = m * power;
        // The slack absorbs rounding: at 80 the quarter is exactly 20, and a product a hair below
        // it must not push the step up to 50.
        if (step >= least * (1 - 1e-12))
            return std::max(step, kSmallestStep);
    }
    return std::max(10 * power, kSmallestStep);
}

void AprsMapView::SetViewpoint(const AprsViewpoint &viewpoint) {
    viewpoint_ = viewpoint;
    Refresh();
}

void AprsMapView::Refresh() {
    // Has to run before Summary, which puts step_ and rings_ into words.
    Measure();
    setAccessibleDescription(Summary());
    update();
}

void AprsMapView::Measure() {
    double farthest = 0;
    for (const aprs::HeardStation &station : heard_.Stations()) {
        if (!OnMap(station))
            continue;
        if (auto range = aprs::HeardStations::RangeOf(station, viewpoint_.own, viewpoint_.unit))
            farthest = std::max(farthest, range->distance);
    }
    step_ = RingStep(farthest);
    // With 12 and a step of 5 this is ceil(2.4), so 3 rings. The small subtraction keeps an exact
    // multiple from gaining a ring through rounding, and the lower bound leaves one ring when
    // there is no station to measure.
    rings_ = std::clamp(static_cast<int>(std::ceil(farthest / step_ - 1e-9)), 1, kMaxRings);
}

int AprsMapView::ShownStations() const {
    if (!viewpoint_.own)
        return 0;
    return static_cast<int>(std::count_if(heard_.Stations().begin(), heard_.Stations().end(),
                                          [](const aprs::HeardStation &s) { return OnMap(s); }));
}

QString AprsMapView::Summary() const {
    if (!viewpoint_.own)
        return tr("My Position is not set on the APRS page, so the map has no centre.");
    const int shown = ShownStations();
    QString text = shown == 1 ? tr("1 station around My Position")
                              : tr("%1 stations around My Position").arg(shown);
    text += tr(", rings every %1 up to %2.")
                .arg(RingLabel(step_, viewpoint_.unit), RingLabel(step_ * rings_, viewpoint_.unit));
    return text;
}

QPointF AprsMapView::Centre() const {
    return QPointF(width() / 2.0, height() / 2.0);
}

// The margin leaves room above the outer ring for the north mark. The floor of 10 keeps the radius
// positive in a very small widget.
double AprsMapView::Radius() const {
    const int margin = fontMetrics().height() + 6;
    return std::max(10.0, std::min(width(), height()) / 2.0 - margin);
}

std::optional<QPointF> AprsMapView::StationPoint(const aprs::HeardStation &station) const {
    if (!OnMap(station))
        return std::nullopt;
    const auto range = aprs::HeardStations::RangeOf(station, viewpoint_.own, viewpoint_.unit);
    if (!range)
        return std::nullopt;
    // Pixels per distance unit, with the outer ring at Radius(). With a step of 5, 2 rings and a
    // radius of 138, a station at 6 lies 82.8 pixels from the centre.
    const double scale = Radius() / (step_ * rings_);
    const double angle = range->bearing * std::numbers::pi / 180.0;
    const double r = range->distance * scale;
    // Bearings run clockwise from north and widget y grows downwards, hence sine for x and minus
    // cosine for y: a bearing of 90 lands straight to the right.
    return Centre() + QPointF(r * std::sin(angle), -r * std::cos(angle));
}

void AprsMapView::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    // The step and ring count do not depend on the widget's size, so a repaint is enough and
    // Measure is not needed.
    update();
}

void AprsMapView::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette &pal = palette();
    const QColor text = pal.color(QPalette::Text);
    const QColor faint = pal.color(QPalette::PlaceholderText);
    const QColor station = pal.color(QPalette::Highlight);
    const QColor own = pal.color(QPalette::Link);

    if (!viewpoint_.own) {
        painter.setPen(faint);
        painter.drawText(rect().adjusted(12, 12, -12, -12), Qt::AlignCenter | Qt::TextWordWrap,
                         Summary());
    } else {
        const QPointF centre = Centre();
        const double radius = Radius();
        const QFontMetrics metrics = fontMetrics();

        // North-south and east-west lines, and the north mark.
        painter.setPen(QPen(faint, 1, Qt::DotLine));
        painter.drawLine(centre - QPointF(0, radius), centre + QPointF(0, radius));
        painter.drawLine(centre - QPointF(radius, 0), centre + QPointF(radius, 0));
        painter.setPen(text);
        const QString north = tr("N");
        painter.drawText(QPointF(centre.x() - metrics.horizontalAdvance(north) / 2.0,
                                 centre.y() - radius - 4),
                         north);

        // The rings; their labels come after the stations, where no station is.
        painter.setPen(QPen(faint, 1));
        painter.setBrush(Qt::NoBrush);
        for (int ring = 1; ring <= rings_; ++ring) {
            const double r = radius * ring / rings_;
            painter.drawEllipse(centre, r, r);
        }

        // My Position.
        painter.setPen(QPen(own, 2));
        painter.drawLine(centre - QPointF(6, 0), centre + QPointF(6, 0));
        painter.drawLine(centre - QPointF(0, 6), centre + QPointF(0, 6));

        // The stations, heard last drawn last (on top).
        std::vector<QRectF> taken;
        std::vector<const aprs::HeardStation *> order;
        for (const aprs::HeardStation &s : heard_.Stations())
            order.push_back(&s);
        // Sorts pointers, leaving the monitor's list as it is. Stations with equal times keep
        // their list order, so the overlap does not flicker between repaints.
        std::stable_sort(order.begin(), order.end(), [](auto *a, auto *b) {
            return a->lastHeard < b->lastHeard;
        });
        for (const aprs::HeardStation *s : order) {
            const std::optional<QPointF> point = StationPoint(*s);
            if (!point)
                continue;
            painter.setPen(QPen(text, 1));
            painter.setBrush(station);
            painter.drawEllipse(*point, 4, 4);
            // The call on a patch of the background, so that a ring or its label under it
            // does not make it hard to read.
            const QString call = QString::fromStdString(aprs::ShownText(s->name));
            // The baseline of the text, lowered by about half the ascent so that the call sits
            // level with its dot.
            const QPointF at = *point + QPointF(6, metrics.ascent() / 2.0 - 1);
            QColor patch = pal.color(QPalette::Base);
            patch.setAlpha(210);
            const QRectF label(at.x() - 1, at.y() - metrics.ascent(),
                               metrics.horizontalAdvance(call) + 2, metrics.height());
            painter.fillRect(label, patch);
            // Covers the dot and its call together, so that the ring labels below can avoid both.
            taken.push_back(label.united(QRectF(*point - QPointF(5, 5), QSizeF(10, 10))));
            painter.setPen(text);
            painter.drawText(at, call);
        }

        // Each ring's label where the ring crosses a diagonal, the north-east one unless a
        // station stands there.
        painter.setPen(faint);
        for (int ring = 1; ring <= rings_; ++ring) {
            const double r = radius * ring / rings_;
            const QString label = RingLabel(step_ * ring, viewpoint_.unit);
            const QSizeF size(metrics.horizontalAdvance(label), metrics.height());
            const double d = r * std::numbers::sqrt2 / 2;
            // In order of preference: north-east, south-west, south-east, north-west, each just
            // outside the ring.
            const QRectF places[] = {
                QRectF(centre + QPointF(d + 3, -d - 3 - size.height()), size),
                QRectF(centre + QPointF(-d - 3 - size.width(), d + 3), size),
                QRectF(centre + QPointF(d + 3, d + 3), size),
                QRectF(centre + QPointF(-d - 3 - size.width(), -d - 3 - size.height()), size)};
            // Stays in force when stations cover all four places, so that a ring is never left
            // without its label.
            const QRectF *place = &places[0];
            for (const QRectF &candidate : places) {
                if (std::none_of(taken.begin(), taken.end(),
                                 [&](const QRectF &t) { return t.intersects(candidate); })) {
                    place = &candidate;
                    break;
                }
            }
            painter.drawText(*place, Qt::AlignLeft | Qt::AlignVCenter, label);
        }
    }

    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = rect().adjusted(2, 2, -2, -2);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}

} // namespace quarn

#pragma once

#include "app/core/complex/session_timeline.h"

#include <QRectF>

class QPainter;

namespace zorvane {

// Where a session timeline is drawn inside a rectangle: minutes along, frequencies up on a
// logarithmic scale of whole decades, a strip above for the names. Shared by the session view
// and the printed sheet, so both show the same picture.
class TimelineLayout {
public:
    TimelineLayout(const SessionTimeline& timeline, const QRectF& bounds, qreal fontSize);

    const QRectF& plot() const { return plot_; }
    qreal x(qint64 second) const;
    // A step's height; one that has no place on the scale (0 Hz, no number) lies on the bottom.
    qreal y(double hertz) const;
    // The second under x, or -1 outside the plot.
    qint64 secondAt(qreal x) const;
    int lowDecade() const { return lowDecade_; }
    int highDecade() const { return highDecade_; }
    bool showsComplexNames() const { return complexNames_; }

private:
    QRectF plot_;
    qreal pad_;
    qint64 seconds_;
    int lowDecade_;
    int highDecade_;
    bool complexNames_;
};

struct TimelineLabels {
    QString minutes; // unit of the time axis
    QString hertz;   // unit of the frequency axis
};
TimelineLabels timelineLabels(const Catalogue& cat);

// Draws the timeline into `bounds` with text of `fontSize` pixels; `highlighted` (a step of the
// timeline, or null) is drawn in the accent colour.
void paintTimeline(QPainter& painter, const QRectF& bounds, qreal fontSize,
                   const SessionTimeline& timeline, const TimelineLabels& labels,
                   const SessionTimeline::Step* highlighted = nullptr);

} // namespace zorvane

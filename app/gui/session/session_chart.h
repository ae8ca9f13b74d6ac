#pragma once

#include "app/core/complex/session_timeline.h"
#include "app/gui/session/timeline_painter.h"

#include <QWidget>

namespace zorvane {

// The session's timeline on screen. Hovering a step marks it and tells its frequency, running
// time and start in a tooltip.
class SessionChart : public QWidget {
    Q_OBJECT
public:
    SessionChart(const Catalogue& catalogue, QWidget* parent = nullptr);

    void setTimeline(SessionTimeline timeline);
    const SessionTimeline& timeline() const { return timeline_; }
    // Where the chart draws a step of its timeline (the middle of its line), in the widget.
    QPoint stepPoint(const SessionTimeline::Step& step) const;
    // The step under the pointer, or null.
    const SessionTimeline::Step* hoveredStep() const { return hovered_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    TimelineLayout layout() const;
    qreal fontSize() const;

    const Catalogue& cat_;
    SessionTimeline timeline_;
    const SessionTimeline::Step* hovered_ = nullptr;
};

} // namespace zorvane

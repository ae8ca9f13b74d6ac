/*
 * Shows a session timeline in a widget and tracks which step the pointer is over. Painting and
 * hit-testing both use the widget's rectangle inset by 4 pixels and the font's pixel size, so the
 * step found under the pointer matches the picture paintTimeline draws.
 */
#include "app/gui/session/session_chart.h"

#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace zorvane {

SessionChart::SessionChart(const Catalogue& catalogue, QWidget* parent)
    : QWidget(parent), cat_(catalogue) {
    // Without mouse tracking, move events would arrive only while a button is held, and hovering
    // would show nothing.
    setMouseTracking(true);
    setMinimumSize(320, 180);
}

void SessionChart::setTimeline(SessionTimeline timeline) {
    // hovered_ points into the held timeline, so it is cleared before that timeline is replaced by
    // the move.
    hovered_ = nullptr;
    timeline_ = std::move(timeline);
    update();
}

qreal SessionChart::fontSize() const {
    return QFontInfo(font()).pixelSize();
}

TimelineLayout SessionChart::layout() const {
    return TimelineLayout(timeline_, QRectF(rect()).adjusted(4, 4, -4, -4), fontSize());
}

QPoint SessionChart::stepPoint(const SessionTimeline::Step& step) const {
    const TimelineLayout l = layout();
    return QPointF((l.x(step.start) + l.x(step.start + step.seconds)) / 2, l.y(step.hertz))
        .toPoint();
}

void SessionChart::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintTimeline(painter, QRectF(rect()).adjusted(4, 4, -4, -4), fontSize(), timeline_,
                  timelineLabels(cat_), hovered_);
}

void SessionChart::mouseMoveEvent(QMouseEvent* event) {
    const TimelineLayout l = layout();
    const QPointF at = event->position();
    const SessionTimeline::Step* step = nullptr;
    // The whole height of a band answers for its steps, a step is easy to reach at any height;
    // a little more below, where steps at the lowest frequency lie on the axis.
    if (at.y() >= l.plot().top() && at.y() <= l.plot().bottom() + fontSize() / 2)
        step = timeline_.stepAt(l.secondAt(at.x()));
    // Repaints only when the hovered step changes, not on every pointer move.
    if (step != hovered_) {
        hovered_ = step;
        update();
    }
    if (step)
        QToolTip::showText(event->globalPosition().toPoint(), stepDescription(cat_, *step), this);
    else
        QToolTip::hideText();
}

void SessionChart::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    hovered_ = nullptr;
    QToolTip::hideText();
    update();
}

} // namespace zorvane

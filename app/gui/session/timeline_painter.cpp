/*
 * Maps a session timeline onto a rectangle and draws it. TimelineLayout turns seconds into x
 * linearly and frequencies into y on a log scale spanning whole decades. It keeps a left margin
 * for frequency labels, a bottom margin for minute numbers, and one or two text strips on top for
 * names. paintTimeline builds that layout and paints in layers: white plot, a coloured band per
 * program, decade and minute grid with labels, step lines, the highlighted step, complex
 * boundaries for lists, then the axes. The painter's state is saved before and restored after.
 */
#include "app/gui/session/timeline_painter.h"

#include "app/core/texts/locale_numbers.h"
#include "app/core/texts/text_catalogue.h"
#include "link/text_ids.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <array>
#include <cmath>

namespace zorvane {

namespace {

const QColor kInk(0x17, 0x32, 0x4F);
const QColor kGrid(0x8A, 0xA0, 0xB6, 0x60); // light enough to lie over the bands
const QColor kAccent(0xD4, 0x40, 0x3A);
// Program bands cycle through these colours in order across the whole timeline, not restarting for
// each complex.
const std::array<QColor, 4> kBands{QColor(0xDC, 0xEB, 0xF7), QColor(0xDD, 0xF0, 0xE2),
                                   QColor(0xFB, 0xEB, 0xCB), QColor(0xE8, 0xE1, 0xF3)};

// A round step between minute ticks that leaves room for their labels.
qint64 minuteTickStep(qint64 seconds, qreal width, qreal fontSize) {
    const qreal minutes = qreal(seconds) / 60;
    // Allows one label per four font sizes of width. For example, a 30-minute timeline 600 pixels
    // wide at size 10 allows 15 labels. A step of 1 would give 30 labels, so the step of 2, giving
    // 15, is chosen.
    const qreal most = std::max<qreal>(1, width / (fontSize * 4));
    for (const qint64 step : {1, 2, 5, 10, 15, 20, 30, 60, 120, 180, 240, 360, 480, 720})
        if (minutes / qreal(step) <= most)
            return step;
    // Beyond the table, ticks fall every 1440 minutes however many that makes.
    return 1440;
}

QString decadeText(int decade) {
    // The second argument is -decade for negative decades and 0 otherwise. For example, decade -2
    // passes 0.01 and 2, and decade 3 passes 1000 and 0.
    return localeDecimal(std::pow(10.0, decade), std::max(0, -decade));
}

} // namespace

TimelineLayout::TimelineLayout(const SessionTimeline& timeline, const QRectF& bounds,
                               qreal fontSize)
    : seconds_(std::max<qint64>(timeline.seconds, 1)) {
    complexNames_ = timeline.complexes.size() > 1;
    if (timeline.highestHertz > 0) {
        // Bounds widen to whole decades. For example, 7 Hz to 330 Hz gives decades 0 to 3, so the
        // scale runs from 1 Hz to 1000 Hz.
        lowDecade_ = int(std::floor(std::log10(timeline.lowestHertz)));
        highDecade_ = int(std::ceil(std::log10(timeline.highestHertz)));
    } else {
        // Without a positive frequency, the scale runs from 1 Hz to 10 Hz.
        lowDecade_ = 0;
        highDecade_ = 1;
    }
    // A single exact decade gives low equal to high, as when every step is at 100 Hz; one decade
    // is added so the span is never zero.
    if (highDecade_ <= lowDecade_)
        highDecade_ = lowDecade_ + 1;
    const qreal strip = fontSize * 1.7;
    const qreal top = strip * (complexNames_ ? 2 : 1);
    // Margins: 4.5 font sizes on the left for decade labels, one on the right, and 2.2 below for
    // ticks and minute numbers. On top there is one name strip, or two when complex names are
    // shown.
    plot_ = bounds.adjusted(fontSize * 4.5, top, -fontSize, -fontSize * 2.2);
    pad_ = fontSize * 0.6;
}

qreal TimelineLayout::x(qint64 second) const {
    return plot_.left() + plot_.width() * qreal(second) / qreal(seconds_);
}

qreal TimelineLayout::y(double hertz) const {
    // The scale keeps clear of the plot's edges, so that steps on a decade's line stay visible.
    const qreal bottom = plot_.bottom() - pad_;
    if (!(hertz > 0))
        return bottom;
    // For example, with decades 0 to 3 and 100 Hz, share is 2/3, so the line sits two thirds of
    // the padded height above the padded bottom. Frequencies outside the decades are held at the
    // padded edges.
    const double share = (std::log10(hertz) - lowDecade_) / double(highDecade_ - lowDecade_);
    return bottom - (plot_.height() - 2 * pad_) * std::clamp(share, 0.0, 1.0);
}

qint64 TimelineLayout::secondAt(qreal at) const {
    // The right edge is excluded and the result is capped at seconds_ - 1. For example, with the
    // plot at left 50, width 500 and 1000 seconds, x 300 gives second 500.
    if (at < plot_.left() || at >= plot_.right())
        return -1;
    return std::min<qint64>(qint64((at - plot_.left()) / plot_.width() * qreal(seconds_)),
                            seconds_ - 1);
}

TimelineLabels timelineLabels(const Catalogue& cat) {
    return {uiText(cat, texts::Minutes), sessionText(SessionText::Hertz)};
}

void paintTimeline(QPainter& painter, const QRectF& bounds, qreal fontSize,
                   const SessionTimeline& timeline, const TimelineLabels& labels,
                   const SessionTimeline::Step* highlighted) {
    const TimelineLayout layout(timeline, bounds, fontSize);
    const QRectF plot = layout.plot();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font = painter.font();
    // Rounded to whole pixels, and never below 1.
    font.setPixelSize(std::max(1, int(std::lround(fontSize))));
    painter.setFont(font);
    // Metrics use the painter's device, so elided widths match a printer's resolution as well as
    // the screen's.
    const QFontMetricsF metrics(font, painter.device());
    const qreal strip = fontSize * 1.7;

    painter.fillRect(plot, Qt::white);

    // One band per program, named above it; pauses stay empty.
    size_t band = 0;
    for (const SessionTimeline::Complex& complex : timeline.complexes) {
        for (const SessionTimeline::Program& program : complex.programs) {
            // Programs without running time get no band and use up no colour.
            if (program.seconds <= 0)
                continue;
            const qreal left = layout.x(program.start);
            const QRectF area(left, plot.top(), layout.x(program.start + program.seconds) - left,
                              plot.height());
            painter.fillRect(area, kBands[band++ % kBands.size()]);
            // A name is drawn only when the band is at least 1.5 font sizes wide; narrower bands
            // stay unlabelled.
            if (area.width() >= fontSize * 1.5) {
                painter.setPen(kInk);
                const QRectF name(area.left() + 2, plot.top() - strip, area.width() - 2, strip);
                painter.drawText(name, Qt::AlignLeft | Qt::AlignVCenter,
                                 metrics.elidedText(program.name, Qt::ElideRight, name.width()));
            }
        }
    }

    // Decades across, with their frequencies on the left; the unit above them.
    painter.setPen(QPen(kGrid, 0));
    // Each decade from low to high inclusive gets a line and a label, so decades 0 to 3 draw 1,
    // 10, 100 and 1000.
    for (int d = layout.lowDecade(); d <= layout.highDecade(); ++d) {
        const qreal y = layout.y(std::pow(10.0, d));
        painter.setPen(QPen(kGrid, 0));
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        painter.setPen(kInk);
        painter.drawText(
            QRectF(bounds.left(), y - strip / 2, plot.left() - bounds.left() - 4, strip),
            Qt::AlignRight | Qt::AlignVCenter, decadeText(d));
    }
    // The unit goes in the strip above the plot, left of the program names.
    painter.drawText(
        QRectF(bounds.left(), plot.top() - strip, plot.left() - bounds.left() - 4, strip),
        Qt::AlignRight | Qt::AlignVCenter, labels.hertz);

    // Minutes along the bottom; the unit under the frequencies.
    const qint64 tick = minuteTickStep(timeline.seconds, plot.width(), fontSize);
    // Ticks start at minute 0 and continue while still inside the timeline. For example, 25
    // minutes with a step of 10 gives ticks at 0, 10 and 20, with none at the end.
    for (qint64 minute = 0; minute * 60 <= timeline.seconds; minute += tick) {
        const qreal x = layout.x(minute * 60);
        painter.setPen(QPen(kGrid, 0));
        painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
        painter.setPen(kInk);
        painter.drawLine(QPointF(x, plot.bottom()), QPointF(x, plot.bottom() + fontSize * 0.4));
        painter.drawText(
            QRectF(x - fontSize * 3, plot.bottom() + fontSize * 0.5, fontSize * 6, strip),
            Qt::AlignHCenter | Qt::AlignTop, QString::number(minute));
    }
    // Clear of the "0" centred under the axis' start.
    painter.drawText(QRectF(bounds.left(), plot.bottom() + fontSize * 0.5,
                            plot.left() - bounds.left() - metrics.horizontalAdvance(u'0') - 4,
                            strip),
                     Qt::AlignRight | Qt::AlignTop, labels.minutes);

    // Every step at its frequency for its time, joined within its program.
    const qreal thick = std::max<qreal>(1.5, fontSize * 0.28);
    // Each program gets two paths: thick lines for the steps, and a thin path of joins linking
    // each step's end to the next step's start, so a change of frequency shows as a thin
    // connecting line.
    for (const SessionTimeline::Complex& complex : timeline.complexes) {
        for (const SessionTimeline::Program& program : complex.programs) {
            QPainterPath joins;
            QPainterPath steps;
            bool first = true;
            for (const SessionTimeline::Step& step : program.steps) {
                // A step without time is skipped entirely, so the join runs on from the previous
                // timed step.
                if (step.seconds <= 0)
                    continue;
                const qreal y = layout.y(step.hertz);
                const QPointF from(layout.x(step.start), y);
                if (first)
                    joins.moveTo(from);
                else
                    joins.lineTo(from);
                first = false;
                // Moving to the step's end makes the next lineTo draw the join from there rather
                // than from this step's start.
                joins.moveTo(layout.x(step.start + step.seconds), y);
                steps.moveTo(from);
                steps.lineTo(layout.x(step.start + step.seconds), y);
            }
            painter.setPen(QPen(kInk, std::max<qreal>(0.5, thick / 4)));
            painter.drawPath(joins);
            // FlatCap keeps each thick line from reaching past its step's start and end.
            painter.setPen(QPen(kInk, thick, Qt::SolidLine, Qt::FlatCap));
            painter.drawPath(steps);
        }
    }
    // The highlighted step is drawn after all steps, wider and in the accent colour, over its
    // ordinary line. Zero-length steps get no highlight, matching the loop above.
    if (highlighted && highlighted->seconds > 0) {
        const qreal y = layout.y(highlighted->hertz);
        painter.setPen(QPen(kAccent, thick * 1.8, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(QPointF(layout.x(highlighted->start), y),
                         QPointF(layout.x(highlighted->start + highlighted->seconds), y));
    }

    // Where each complex of a list begins, with its name in the strip above the programs'.
    if (layout.showsComplexNames()) {
        QFont bold = font;
        bold.setBold(true);
        painter.setFont(bold);
        const QFontMetricsF boldMetrics(bold, painter.device());
        for (size_t i = 0; i < timeline.complexes.size(); ++i) {
            const SessionTimeline::Complex& complex = timeline.complexes[i];
            const qreal left = layout.x(complex.start);
            const qreal right = layout.x(complex.start + complex.seconds);
            painter.setPen(QPen(kInk, std::max<qreal>(1, fontSize / 8), Qt::DashLine));
            if (i > 0)
                painter.drawLine(QPointF(left, plot.top() - strip), QPointF(left, plot.bottom()));
            painter.setPen(kInk);
            const QRectF name(left + 3, plot.top() - 2 * strip, right - left - 3, strip);
            // The same width rule as program names applies, so a narrow complex stays unnamed.
            if (name.width() >= fontSize * 1.5)
                painter.drawText(
                    name, Qt::AlignLeft | Qt::AlignVCenter,
                    boldMetrics.elidedText(complex.name, Qt::ElideRight, name.width()));
        }
    }

    // The axes are drawn last so that bands, grid and steps do not cover them.
    painter.setPen(QPen(kInk, std::max<qreal>(1, fontSize / 10)));
    painter.setBrush(Qt::NoBrush);
    painter.drawLine(plot.bottomLeft(), plot.bottomRight());
    painter.drawLine(plot.bottomLeft(), plot.topLeft());
    // Restores the font, pen, brush and render hints saved at the start, so callers get their
    // painter back unchanged.
    painter.restore();
}

} // namespace zorvane

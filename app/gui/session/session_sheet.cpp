/*
 * Writes the session sheet on a paged device. Every requested complex is first timed on its own,
 * and then each one starts on a fresh page. The painter is scaled from the device's logical DPI so
 * that one unit is a point, and a PageWriter tracks the vertical position, breaking to a new page
 * when a block would overflow the area. writeComplex lays out the title, a line with date, divisor
 * and total, the shared timeline picture, a table of programs with their steps beneath each, and a
 * closing total.
 */
#include "app/gui/session/session_sheet.h"

#include "app/core/texts/locale_numbers.h"
#include "app/core/texts/text_catalogue.h"
#include "app/gui/session/timeline_painter.h"
#include "link/text_ids.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>

namespace zorvane {

namespace {

// Sizes in points: the painter is scaled so that one unit is a point on paper.
constexpr qreal kTitleSize = 18;
constexpr qreal kTextSize = 10;
constexpr qreal kSmallSize = 8;
// The timeline picture is reserved whole, so it is never split across pages.
constexpr qreal kTimelineHeight = 210;
constexpr qreal kGap = 8;

QFont sized(QFont font, qreal points, bool bold = false) {
    // The size is set in painter units, which the scale makes points; a fractional size would be
    // cut to a whole one.
    font.setPixelSize(int(points));
    font.setBold(bold);
    return font;
}

// Writes down the page and starts another when the next block would not fit.
class PageWriter {
public:
    PageWriter(QPainter& painter, QPagedPaintDevice& device, const QRectF& area)
        : painter_(painter), device_(device), area_(area), y_(area.top()) {}

    qreal y() const { return y_; }
    void skip(qreal height) { y_ += height; }
    // Room for a block of this height, on a new page if need be.
    void reserve(qreal height) {
        // The y_ > top test prevents an endless run of blank pages: a block taller than the whole
        // area is drawn from the top and overflows instead. For example, with an area from 0 to
        // 770 and y_ at 700, a block of 100 goes to a new page. At y_ 0, a block of 900 stays
        // where it is.
        if (y_ + height > area_.bottom() && y_ > area_.top()) {
            device_.newPage();
            y_ = area_.top();
        }
    }
    // Text in columns at fixed offsets from the left, on one line.
    void row(const QFont& font, const std::vector<std::pair<qreal, QString>>& cells, qreal height) {
        reserve(height);
        painter_.setFont(font);
        for (size_t i = 0; i < cells.size(); ++i) {
            const qreal left = area_.left() + cells[i].first;
            // Each cell ends 6 points before the next column starts, and the last ends at the
            // right edge; its text is elided to that width.
            const qreal right =
                i + 1 < cells.size() ? area_.left() + cells[i + 1].first - 6 : area_.right();
            const QRectF box(left, y_, right - left, height);
            painter_.drawText(box, Qt::AlignLeft | Qt::AlignVCenter,
                              painter_.fontMetrics().elidedText(cells[i].second, Qt::ElideRight,
                                                                int(box.width())));
        }
        y_ += height;
    }
    // Text wrapped across the width from `indent` on.
    void paragraph(const QFont& font, const QString& text, qreal indent = 0) {
        painter_.setFont(font);
        // The box is 1e6 tall so the measured wrapped height is not clipped; the page break is
        // then decided on that height.
        const QRectF box(area_.left() + indent, y_, area_.width() - indent, 1e6);
        const QRectF needed = painter_.boundingRect(box, Qt::TextWordWrap, text);
        reserve(needed.height());
        painter_.drawText(QRectF(box.left(), y_, box.width(), needed.height()), Qt::TextWordWrap,
                          text);
        y_ += needed.height();
    }
    // Does not move y_, so the next row starts right at the line.
    void rule() {
        painter_.setPen(QPen(Qt::gray, 0.5));
        painter_.drawLine(QPointF(area_.left(), y_), QPointF(area_.right(), y_));
        painter_.setPen(Qt::black);
    }

private:
    QPainter& painter_;
    QPagedPaintDevice& device_;
    QRectF area_;
    qreal y_;
};

void writeComplex(QPainter& painter, PageWriter& page, const QRectF& area, const Catalogue& cat,
                  const SessionTimeline& timeline, const QDate& date) {
    // front() needs at least one complex, and each timeline here is made from a single row.
    const SessionTimeline::Complex& complex = timeline.complexes.front();
    const QFont base = painter.font();
    const auto t = [&](SessionText text) { return sessionText(text); };

    page.paragraph(sized(base, kTitleSize, true), complex.name);
    page.skip(kGap / 2);
    page.paragraph(sized(base, kTextSize),
                   t(SessionText::Date).arg(QLocale().toString(date, QLocale::ShortFormat)) +
                       QStringLiteral("    ") + t(SessionText::Divisor).arg(complex.divisor) +
                       QStringLiteral("    ") +
                       t(SessionText::Total).arg(durationText(cat, timeline.seconds)));
    page.skip(kGap);

    // Reserved before y() is read, so if a new page starts, the picture is placed at its top.
    page.reserve(kTimelineHeight);
    paintTimeline(painter, QRectF(area.left(), page.y(), area.width(), kTimelineHeight), kSmallSize,
                  timeline, timelineLabels(cat));
    page.skip(kTimelineHeight + kGap * 1.5);

    // Columns: number (as wide as its heading needs), program, start, time after the divisor,
    // pause.
    const QFont text = sized(base, kTextSize);
    const QFont heading = sized(base, kTextSize, true);
    const QString numberHeading = uiText(cat, texts::NumberColumn);
    // The number column is at least 24 points wide, or the heading's width plus 10. The other
    // columns sit at fixed distances from the right: in a 500-point area, start is at 250, time at
    // 340 and pause at 430.
    const qreal numberWidth = std::max<qreal>(
        24, QFontMetricsF(heading, painter.device()).horizontalAdvance(numberHeading) + 10);
    const std::vector<qreal> at{0, numberWidth, area.width() - 250, area.width() - 160,
                                area.width() - 70};
    const QFont small = sized(base, kSmallSize);
    // Row height is 1.6 times the text size, which gives 16 points.
    const qreal line = kTextSize * 1.6;
    page.row(heading,
             {{at[0], numberHeading},
              {at[1], uiText(cat, texts::ProgramColumn)},
              {at[2], t(SessionText::StartColumn)},
              {at[3], uiText(cat, texts::TimeColumn)},
              {at[4], uiText(cat, texts::PauseColumn)}},
             line);
    page.rule();
    const QString hertz = t(SessionText::Hertz);
    int number = 0;
    for (const SessionTimeline::Program& program : complex.programs) {
        const QString name = program.known ? program.name
                                           : program.name + QStringLiteral(" (") +
                                                 t(SessionText::NotInCatalogue) + QLatin1Char(')');
        // Reserves the row plus about one line of small step text, so a program's row is not left
        // alone at the foot of a page.
        page.reserve(line + kSmallSize * 1.5);
        page.row(text,
                 {{at[0], QString::number(++number)},
                  {at[1], name},
                  {at[2], durationText(cat, program.start)},
                  {at[3], durationText(cat, program.seconds)},
                  {at[4], durationText(cat, program.pause)}},
                 line);
        QStringList steps;
        for (const SessionTimeline::Step& step : program.steps)
            steps << localeDecimalText(step.value) + QChar(0xA0) + hertz + QChar(0xA0) +
                         QChar(0x2014) + QChar(0xA0) + durationText(cat, step.seconds).trimmed();
        if (!steps.isEmpty())
            page.paragraph(small, steps.join(QStringLiteral(";  ")), at[1]);
        page.skip(kGap / 2);
    }
    page.rule();
    page.skip(kGap / 2);
    page.paragraph(heading, t(SessionText::Total).arg(durationText(cat, timeline.seconds)));
}

} // namespace

bool writeSessionSheet(QPagedPaintDevice& device, const Catalogue& cat,
                       const std::vector<ComplexRow>& rows, const QDate& date) {
    // Every complex is timed before the first page, so a row that cannot be timed writes none.
    std::vector<SessionTimeline> timelines;
    // Each row is timed as a list of its own, so every timeline holds exactly one complex for
    // writeComplex.
    for (const ComplexRow& row : rows)
        timelines.push_back(SessionTimeline::of(cat, {row}));
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    // Logical DPI divided by 72 points per inch: at 1200 dpi the scale is about 16.7, so 10 units
    // draw as 10 points on paper.
    const qreal scale = qreal(device.logicalDpiX()) / 72;
    painter.scale(scale, scale);
    // The device's paintable width and height are converted back to points.
    const QRectF area(0, 0, device.width() / scale, device.height() / scale);
    for (size_t i = 0; i < timelines.size(); ++i) {
        // Each complex after the first begins on a new page, and a fresh PageWriter starts again
        // at the top.
        if (i > 0)
            device.newPage();
        PageWriter page(painter, device, area);
        writeComplex(painter, page, area, cat, timelines[i], date);
    }
    // The result of end() is returned, so a failure to finish the output is reported as well.
    return painter.end();
}

} // namespace zorvane

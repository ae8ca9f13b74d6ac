/*
 * Lays out a list of complexes along one clock in seconds and answers which complex, program and
 * step is running at a given second. of() walks the rows in order, advancing a running clock
 * through each program's divided steps and its undivided pause, and records the range of positive
 * frequencies. at() then finds a position by binary search over the start times at each level,
 * which of() leaves in ascending order. Step floors, divisor parsing and errors come from the
 * complex timing functions, so the times agree with complexSeconds.
 */
#include "app/core/complex/session_timeline.h"

#include "app/core/catalogue/frequency_index.h"
#include "app/core/complex/composition.h"
#include "app/core/texts/locale_numbers.h"
#include "app/core/texts/text_catalogue.h"
#include "link/text_ids.h"

#include <QCoreApplication>
#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace zorvane {

namespace {

// The last element whose start is at or before `second`, or -1.
template <typename T> int lastStartingBy(const std::vector<T>& items, qint64 second) {
    // Requires items ordered by start. For starts 0, 100 and 250, second 100 gives 1, second 249
    // gives 1, and a negative second gives -1; among equal starts the last one is chosen.
    const auto it = std::upper_bound(items.begin(), items.end(), second,
                                     [](qint64 s, const T& item) { return s < item.start; });
    return int(it - items.begin()) - 1;
}

} // namespace

SessionTimeline SessionTimeline::of(const Catalogue& cat, const std::vector<ComplexRow>& rows) {
    SessionTimeline timeline;
    double lowest = std::numeric_limits<double>::infinity();
    double highest = 0;
    qint64 now = 0;
    for (const ComplexRow& row : rows) {
        Complex complex{row.name, 1, now, 0, {}};
        // An invalid divisor leaves the initial 1.
        divisorValid(row.divisor, &complex.divisor);
        const QStringList ids = row.idList();
        const QStringList pauses = row.pauseList();
        for (qsizetype j = 0; j < ids.size(); ++j) {
            // Checked before the pause is read, so fewer pauses than programs throws with the
            // 0-based index.
            if (j >= pauses.size())
                throwIndexError(j);
            const QString& id = ids[j];
            Program program{id,
                            programName(cat, id),
                            now,
                            0,
                            qint64(toInteger(pauses[j])) * 60,
                            programKnown(cat, id),
                            {}};
            // A program with no steps keeps 0 seconds and no steps, but its pause still moves the
            // clock forward.
            if (const std::optional<Steps> steps = cat.steps.find(id)) {
                // Each step runs from its undivided start divided to its undivided end divided,
                // so the steps share the program's divided time without a second lost.
                qint64 undivided = 0;
                for (qsizetype i = 0; i < steps->size(); ++i) {
                    // With divisor 3 and two 200 s steps, the steps run 0 to 66 and 66 to 133. The
                    // program then lasts 400 / 3 = 133 s, as in complexSeconds, where dividing
                    // each step would give 132.
                    const qint64 from = undivided / complex.divisor;
                    undivided += stepSeconds(*steps, i, id);
                    const qint64 to = undivided / complex.divisor;
                    const QString value = steps->value(i);
                    const double hertz =
                        parseDecimal(value).value_or(std::numeric_limits<double>::quiet_NaN());
                    // A value that is no number gives NaN, which fails this test, so only positive
                    // numbers widen the range. With none, the infinite lowest is never stored.
                    if (hertz > 0) {
                        lowest = std::min(lowest, hertz);
                        highest = std::max(highest, hertz);
                    }
                    program.steps.push_back({value, hertz, now + from, to - from});
                }
                program.seconds = undivided / complex.divisor;
            }
            now += program.seconds + program.pause;
            complex.programs.push_back(std::move(program));
        }
        // A complex's running time includes the pauses of its programs.
        complex.seconds = now - complex.start;
        timeline.complexes.push_back(std::move(complex));
    }
    timeline.seconds = now;
    if (highest > 0) {
        timeline.lowestHertz = lowest;
        timeline.highestHertz = highest;
    }
    return timeline;
}

SessionTimeline::Position SessionTimeline::at(qint64 second) const {
    Position position;
    // Outside [0, seconds) all indices stay -1. Inside, the first complex starts at 0, so a
    // complex is always found.
    if (second < 0 || second >= seconds)
        return position;
    position.complex = lastStartingBy(complexes, second);
    const Complex& complex = complexes[size_t(position.complex)];
    position.program = lastStartingBy(complex.programs, second);
    if (position.program < 0)
        return position;
    const Program& program = complex.programs[size_t(position.program)];
    const int step = lastStartingBy(program.steps, second);
    // A second past the step's end but before the next program lies in the pause. With steps
    // covering 0 to 120 and a 60 s pause, second 150 finds step 0 but leaves step -1.
    if (step >= 0 &&
        second < program.steps[size_t(step)].start + program.steps[size_t(step)].seconds)
        position.step = step;
    return position;
}

const SessionTimeline::Step* SessionTimeline::stepAt(qint64 second) const {
    const Position p = at(second);
    if (p.step < 0)
        return nullptr;
    return &complexes[size_t(p.complex)].programs[size_t(p.program)].steps[size_t(p.step)];
}

// The array's order must match SessionText, and the static_assert below checks only the count.
// QT_TRANSLATE_NOOP marks the English texts for extraction; translate() converts them at run time
// and returns the English text when no translation exists.
QString sessionText(SessionText text) {
    // In the order of SessionText.
    static constexpr const char* wordings[] = {
        QT_TRANSLATE_NOOP("SessionTimeline", "Session"),
        QT_TRANSLATE_NOOP(
            "SessionTimeline",
            "Session: the timeline of the selected complex or of the whole list, to print "
            "or to save as PDF"),
        QT_TRANSLATE_NOOP("SessionTimeline", "Whole list"),
        QT_TRANSLATE_NOOP("SessionTimeline", "Print / PDF"),
        QT_TRANSLATE_NOOP("SessionTimeline", "Save as PDF…"),
        QT_TRANSLATE_NOOP("SessionTimeline", "Print…"),
        QT_TRANSLATE_NOOP("SessionTimeline", "Hz"),
        QT_TRANSLATE_NOOP("SessionTimeline", "Total: %1"),
        QT_TRANSLATE_NOOP("SessionTimeline", "Duration: %1"),
        QT_TRANSLATE_NOOP("SessionTimeline", "Start: %1"),
        QT_TRANSLATE_NOOP("SessionTimeline", "Date: %1"),
        QT_TRANSLATE_NOOP("SessionTimeline", "Time divisor: %1"),
        QT_TRANSLATE_NOOP("SessionTimeline", "Start"),
        QT_TRANSLATE_NOOP("SessionTimeline", "The file %1 could not be written."),
        QT_TRANSLATE_NOOP("SessionTimeline", "not in the catalogue"),
        QT_TRANSLATE_NOOP("SessionTimeline", "Printing failed."),
    };
    static_assert(std::size(wordings) == size_t(SessionText::PrintFailed) + 1);
    return QCoreApplication::translate("SessionTimeline", wordings[size_t(text)]);
}

QString stepDescription(const Catalogue& cat, const SessionTimeline::Step& step) {
    // Builds three lines: the value in the current locale's decimal form with its unit, the step's
    // running time, and its start from the beginning of the session.
    return localeDecimalText(step.value) + QLatin1Char(' ') + sessionText(SessionText::Hertz) +
           QLatin1Char('\n') +
           sessionText(SessionText::Duration).arg(durationText(cat, step.seconds)) +
           QLatin1Char('\n') + sessionText(SessionText::Start).arg(durationText(cat, step.start));
}

} // namespace zorvane

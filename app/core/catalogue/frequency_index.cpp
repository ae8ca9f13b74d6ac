/*
 * Answers frequency searches. frequencyQuery turns the typed text into hertz, and
 * frequencyTolerance sets the window around it. FrequencyIndex holds every parseable step of every
 * program of a ProgramIndex as (hertz, ordinal, step), sorted by hertz. find binary-searches the
 * window's lower edge and scans up to its upper edge. It then keeps, per program, the closest
 * step, in ordinal order, so ProgramIndex::search can merge the result into its own ordinal-order
 * walk.
 */
#include "app/core/catalogue/frequency_index.h"

#include <algorithm>
#include <cmath>

namespace zorvane {

std::optional<double> frequencyQuery(QStringView text) {
    text = text.trimmed();
    // Only the first unit found is chopped. "440 Hz" becomes "440"; text that is only "Hz" leaves
    // an empty string for parseDecimal to judge.
    for (const QStringView unit : {QStringView(u"hz"), QStringView(u"гц")}) {
        if (text.endsWith(unit, Qt::CaseInsensitive)) {
            text = text.chopped(unit.size()).trimmed();
            break;
        }
    }
    return parseDecimal(text);
}

double frequencyTolerance(double hertz) {
    // hertz / 200 is exact for the round numbers people type, so a step at exactly 0.5 % off
    // still matches; the tiny margin keeps the 0.01 Hz edge inclusive despite binary fractions.
    return std::max(hertz / 200.0, 0.01) * (1.0 + 1e-12) + 1e-12;
}

FrequencyIndex::FrequencyIndex(const ProgramIndex& programs, const Catalogue& cat) {
    // A step count is an upper bound, since steps that don't parse as decimals are skipped.
    entries_.reserve(size_t(cat.steps.stepCount()));
    // libraries() builds every lazily made library, so each ordinal here is the one the tree
    // shows.
    for (const ProgramIndex::Library& library : programs.libraries()) {
        for (const ProgramIndex::Category& category : library.categories) {
            for (const ProgramIndex::Program& program : category.programs) {
                const std::optional<Steps> steps = cat.steps.find(program.id);
                if (!steps)
                    continue;
                for (qsizetype i = 0; i < steps->size(); ++i)
                    if (const std::optional<double> hertz = parseDecimal(steps->value(i)))
                        entries_.push_back({*hertz, program.ordinal, qint32(i)});
            }
        }
    }
    // Only hertz is compared, so entries of equal frequency keep no set order. find's own sort
    // settles that.
    std::sort(entries_.begin(), entries_.end(),
              [](const Entry& a, const Entry& b) { return a.hertz < b.hertz; });
}

std::vector<ProgramIndex::StepMatch> FrequencyIndex::find(double hertz) const {
    const double tolerance = frequencyTolerance(hertz);
    // For 1000 Hz the tolerance is about 5, so the scan starts at the first entry of at least 995
    // Hz and stops past 1005 Hz.
    const auto first =
        std::lower_bound(entries_.cbegin(), entries_.cend(), hertz - tolerance,
                         [](const Entry& entry, double value) { return entry.hertz < value; });
    struct Candidate {
        double distance;
        qint32 ordinal;
        qint32 step;
    };
    std::vector<Candidate> candidates;
    for (auto it = first; it != entries_.cend() && it->hertz <= hertz + tolerance; ++it)
        candidates.push_back({std::abs(it->hertz - hertz), it->ordinal, it->step});
    // Sorting by ordinal, then distance, then step puts each program's closest step first, the
    // lowest-numbered one on a tie.
    std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        if (a.ordinal != b.ordinal)
            return a.ordinal < b.ordinal;
        if (a.distance != b.distance)
            return a.distance < b.distance;
        return a.step < b.step;
    });
    std::vector<ProgramIndex::StepMatch> matches;
    // Only the first candidate of each ordinal is kept.
    for (const Candidate& c : candidates)
        if (matches.empty() || matches.back().ordinal != c.ordinal)
            matches.push_back({c.ordinal, c.step});
    return matches;
}

} // namespace zorvane

#pragma once

#include "app/core/catalogue/program_index.h"
#include "app/core/texts/locale_numbers.h"

#include <optional>
#include <vector>

namespace zorvane {

// The search text read as a frequency: a decimal (parseDecimal), spaces around it allowed,
// optionally followed by the unit "Hz" (or "Гц"), in any case. Nothing when the text is no such
// number.
std::optional<double> frequencyQuery(QStringView text);

// How far from the asked frequency a step may be to match: 0.5 % of it, at least 0.01 Hz.
double frequencyTolerance(double hertz);

// Every step of every program the tree can show, sorted by frequency, so that a frequency
// search looks up a range instead of walking the 200,000 steps of a large catalogue. Built for
// one ProgramIndex and the catalogue it was made from; rebuild it with them.
class FrequencyIndex {
public:
    FrequencyIndex() = default;
    FrequencyIndex(const ProgramIndex& programs, const Catalogue& cat);

    // The programs with a step within the tolerance of `hertz`, each once with its step
    // closest to it (the first of equally close ones), in the order of the programs' ordinals.
    std::vector<ProgramIndex::StepMatch> find(double hertz) const;

    qsizetype size() const { return qsizetype(entries_.size()); }

private:
    struct Entry {
        double hertz;
        qint32 ordinal;
        qint32 step;
    };
    std::vector<Entry> entries_;
};

} // namespace zorvane

/*
 * Stores every program's frequency steps in flat arrays: one UTF-8 text with all values back to
 * back, one vector of step end offsets and durations, and one range per program. Steps is a view
 * that reads these arrays through its table pointer. setProgram appends fresh steps and repoints
 * the range, leaving the old steps where they are. The Builder appends steps as they arrive and
 * stores them directly while each program's steps stay contiguous. Once they interleave, it
 * records each step's slot so that finish can copy the steps into per-program order and drop those
 * no range holds.
 */
#include "app/core/catalogue/step_table.h"

#include <algorithm>
#include <utility>

namespace zorvane {

QString Steps::value(qsizetype i) const {
    return QString::fromUtf8(valueUtf8(i));
}

// A value starts where the previous step's value ends, or at 0 for the very first step; with ends
// 3 and 7, step 1 spans bytes 3 to 7.
QByteArrayView Steps::valueUtf8(qsizetype i) const {
    const size_t at = size_t(first_ + i);
    const qint32 begin = at == 0 ? 0 : table_->steps_[at - 1].valueEnd;
    return QByteArrayView(table_->values_.data() + begin, table_->steps_[at].valueEnd - begin);
}

qint32 Steps::duration(qsizetype i) const {
    return table_->steps_[size_t(first_ + i)].duration;
}

// notWholeNumbers_ stays ascending because appendStep pushes positions in the order steps are
// added, which binary_search needs.
bool Steps::durationOk(qsizetype i) const {
    return !std::binary_search(table_->notWholeNumbers_.cbegin(), table_->notWholeNumbers_.cend(),
                               qint32(first_ + i));
}

std::optional<Steps> StepTable::find(QStringView programId) const {
    const qint32 slot = slots_.find(programId);
    if (slot < 0)
        return std::nullopt;
    const Range range = programs_[size_t(slot)];
    return Steps(*this, range.first, range.count);
}

QStringList StepTable::programIds() const {
    return slots_.ids(programCount());
}

// insert gives back the existing slot for a known id, or `next` for a new one; only a new id gets
// a range, empty and starting at the current end of steps_.
template <typename Id> qint32 StepTable::slotFor(const Id& programId) {
    const qint32 next = qint32(programs_.size());
    const qint32 slot = slots_.insert(programId, next);
    if (slot == next)
        programs_.push_back({qint32(steps_.size()), 0});
    return slot;
}

void StepTable::appendStep(QByteArrayView utf8Value, qint32 duration, bool durationOk) {
    values_.append(utf8Value.data(), size_t(utf8Value.size()));
    if (!durationOk)
        notWholeNumbers_.push_back(qint32(steps_.size()));
    steps_.push_back({qint32(values_.size()), duration});
}

void StepTable::setProgram(const QString& programId, const std::vector<NewStep>& steps) {
    const qint32 slot = slotFor(QStringView(programId));
    // The steps it had stay unused where they are: a program is given new steps rarely.
    programs_[size_t(slot)] = {qint32(steps_.size()), qint32(steps.size())};
    for (const NewStep& step : steps)
        appendStep(step.value.toUtf8(), step.duration, step.durationOk);
}

// The counts add up to fewer than steps_.size() when some steps belong to no range; mix then marks
// every held step with its slot, so finish can compact the rest away.
StepTable::Builder::Builder(StepTable start) : table_(std::move(start)) {
    // Programs given new steps leave the old ones unused: then they are placed anew.
    qint32 steps = 0;
    for (const Range& range : table_.programs_)
        steps += range.count;
    if (steps != qint32(table_.steps_.size()))
        mix();
}

void StepTable::Builder::reserve(qsizetype steps, qsizetype valueBytes) {
    table_.steps_.reserve(table_.steps_.size() + size_t(steps));
    table_.values_.reserve(table_.values_.size() + size_t(valueBytes));
}

void StepTable::Builder::mix() {
    if (mixed_)
        return;
    mixed_ = true;
    // Every step starts at -1 and is then overwritten with its program's slot; steps still at -1
    // belong to no program and are dropped by finish.
    stepSlots_.assign(table_.steps_.size(), -1);
    for (size_t slot = 0; slot < table_.programs_.size(); ++slot) {
        const Range range = table_.programs_[slot];
        std::fill_n(stepSlots_.begin() + range.first, range.count, qint32(slot));
    }
}

void StepTable::Builder::addToSlot(qint32 slot, QByteArrayView utf8Value, qint32 duration,
                                   bool durationOk) {
    Range& range = table_.programs_[size_t(slot)];
    const qint32 next = qint32(table_.steps_.size());
    // A later step that doesn't land right after its range means another program's steps came
    // between; for A, A, B, A the last A arrives at 3 while A's range ends at 2, so the table
    // turns mixed. After that the ranges no longer count, because finish rebuilds them.
    if (range.count == 0)
        range.first = next;
    else if (range.first + range.count != next)
        mix();
    ++range.count;
    // Once mixed, each new step records its slot too, so stepSlots_ keeps one entry per step.
    if (mixed_)
        stepSlots_.push_back(slot);
    table_.appendStep(utf8Value, duration, durationOk);
}

void StepTable::Builder::add(qint64 programId, QByteArrayView utf8Value, qint32 duration,
                             bool durationOk) {
    // A program's steps mostly follow one another: the id is looked up when it changes.
    if (lastSlot_ < 0 || programId != lastNumber_) {
        lastSlot_ = table_.slotFor(programId);
        lastNumber_ = programId;
    }
    addToSlot(lastSlot_, utf8Value, duration, durationOk);
}

void StepTable::Builder::add(QStringView programId, QByteArrayView utf8Value, qint32 duration,
                             bool durationOk) {
    // Ids that idAsNumber reads as numbers take the numeric path, which shares the cached slot;
    // other ids are looked up on every call.
    if (const std::optional<qint64> number = idAsNumber(programId)) {
        add(*number, utf8Value, duration, durationOk);
        return;
    }
    addToSlot(table_.slotFor(programId), utf8Value, duration, durationOk);
}

void StepTable::Builder::add(QStringView programId, QByteArrayView utf8Value,
                             QByteArrayView durationText) {
    qint32 duration = 0;
    // duration starts at 0, and when the text isn't a whole number the step is stored with
    // durationOk false rather than refused.
    const bool ok = parseWholeNumber(durationText, &duration);
    add(programId, utf8Value, duration, ok);
}

StepTable StepTable::Builder::finish() {
    lastSlot_ = -1;
    // An unmixed table is already in per-program order and is handed over as it is, leaving the
    // builder with an empty table.
    if (!mixed_)
        return std::exchange(table_, StepTable());
    const StepTable mixed = std::exchange(table_, StepTable());
    mixed_ = false;
    // Each program's steps put together, in the order they came; steps no program holds any
    // more are left out.
    StepTable out;
    out.slots_ = mixed.slots_;
    // This is a counting sort by slot. For stepSlots_ [0, 1, 0, -1] the counts are 2 and 1 and the
    // firsts are 0 and 2, so order becomes [0, 2, 1] and step 3 is left out.
    out.programs_.assign(mixed.programs_.size(), {0, 0});
    for (const qint32 slot : stepSlots_)
        if (slot >= 0)
            ++out.programs_[size_t(slot)].count;
    std::vector<qint32> next(out.programs_.size());
    qint32 first = 0;
    for (size_t slot = 0; slot < out.programs_.size(); ++slot) {
        out.programs_[slot].first = next[slot] = first;
        first += out.programs_[slot].count;
    }
    std::vector<qint32> order(size_t(first), 0);
    for (size_t step = 0; step < stepSlots_.size(); ++step)
        if (stepSlots_[step] >= 0)
            order[size_t(next[size_t(stepSlots_[step])]++)] = qint32(step);
    stepSlots_.clear();
    out.values_.reserve(mixed.values_.size());
    out.steps_.reserve(order.size());
    // A view over all the old steps reads them by old position while they are appended in the new
    // order, which also rebuilds notWholeNumbers_ in ascending order.
    const Steps all(mixed, 0, qint32(mixed.steps_.size()));
    for (const qint32 step : order)
        out.appendStep(all.valueUtf8(step), all.duration(step), all.durationOk(step));
    return out;
}

} // namespace zorvane

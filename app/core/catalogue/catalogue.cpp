#include "app/core/catalogue/catalogue.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace zorvane {

namespace {

int codeOf(char c) {
    return uchar(c);
}
int codeOf(QChar c) {
    return c.unicode();
}

template <typename Text> bool parseWholeNumberOf(const Text& text, qint32* out) {
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (codeOf(text[i]) == '-' || codeOf(text[i]) == '+'))
        negative = codeOf(text[i++]) == '-';
    if (i == text.size())
        return false;
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        const int digit = codeOf(text[i]) - '0';
        if (digit < 0 || digit > 9)
            return false;
        value = value * 10 + digit;
        if (value > qint64(std::numeric_limits<qint32>::max()) + 1)
            return false;
    }
    value = negative ? -value : value;
    if (value > std::numeric_limits<qint32>::max())
        return false;
    *out = static_cast<qint32>(value);
    return true;
}

} // namespace

bool parseWholeNumber(QByteArrayView text, qint32* out) {
    return parseWholeNumberOf(text, out);
}

bool parseWholeNumber(QStringView text, qint32* out) {
    return parseWholeNumberOf(text, out);
}

namespace {

// The id as a number when it is written as one would write the number: no sign but a minus,
// no leading zero, nothing around it. Other ids are kept as text, so that "7" and "07" stay two.
template <typename Text> std::optional<qint64> canonicalNumberOf(const Text& id) {
    const qsizetype size = id.size();
    qsizetype i = size > 0 && codeOf(id[0]) == '-' ? 1 : 0;
    if (i == size || size - i > 18 || (codeOf(id[i]) == '0' && (size - i > 1 || i == 1)))
        return std::nullopt;
    qint64 value = 0;
    for (qsizetype k = i; k < size; ++k) {
        const int digit = codeOf(id[k]) - '0';
        if (digit < 0 || digit > 9)
            return std::nullopt;
        value = value * 10 + digit;
    }
    return i == 1 ? -value : value;
}

} // namespace

qint32 IdIndex::find(QStringView id) const {
    if (const std::optional<qint64> number = canonicalNumberOf(id))
        return find(*number);
    return texts_.value(id.toString(), -1);
}

qint32 IdIndex::insert(qint64 id, qint32 position) {
    const auto known = numbers_.constFind(id);
    if (known != numbers_.cend())
        return *known;
    numbers_.insert(id, position);
    return position;
}

qint32 IdIndex::insert(QStringView id, qint32 position) {
    if (const std::optional<qint64> number = canonicalNumberOf(id))
        return insert(*number, position);
    const QString text = id.toString();
    const auto known = texts_.constFind(text);
    if (known != texts_.cend())
        return *known;
    texts_.insert(text, position);
    return position;
}

QStringList IdIndex::ids(qsizetype count) const {
    QStringList out(count);
    for (auto it = numbers_.cbegin(); it != numbers_.cend(); ++it)
        if (it.value() < count)
            out[it.value()] = QString::number(it.key());
    for (auto it = texts_.cbegin(); it != texts_.cend(); ++it)
        if (it.value() < count)
            out[it.value()] = it.key();
    return out;
}

qint64 CompactTexts::keep(QStringView text) {
    if (const std::optional<qint64> number = canonicalNumberOf(text))
        return *number;
    others_ << text.toString();
    return kOther + others_.size() - 1;
}

QString CompactTexts::text(qint64 kept) const {
    return kept >= kOther ? others_.at(kept - kOther) : QString::number(kept);
}

template <typename Id> void TextTable::add(const Id& id, QStringView text) {
    const qint32 next = qint32(ends_.size());
    if (ids_.insert(id, next) != next)
        return;
    characters_ += text;
    ends_.push_back(qint32(characters_.size()));
}

void TextTable::append(const QString& id, QStringView text) {
    add(QStringView(id), text);
}

void TextTable::append(qint64 id, QStringView text) {
    add(id, text);
}

QStringList TextTable::ids() const {
    return ids_.ids(size());
}

std::optional<QString> TextTable::find(QStringView id) const {
    const qint32 slot = ids_.find(id);
    if (slot < 0)
        return std::nullopt;
    const qint32 begin = slot == 0 ? 0 : ends_[size_t(slot - 1)];
    return characters_.mid(begin, ends_[size_t(slot)] - begin);
}

void TextTable::squeeze() {
    characters_.squeeze();
    ends_.shrink_to_fit();
}

void ProgramNames::set(const QString& programId, const QString& fullName) {
    QStringView name(fullName);
    if (const qsizetype cut = name.indexOf(u';'); cut >= 0)
        name = name.left(cut);
    const qint64 stored = texts_.keep(name);
    const qint32 next = qint32(names_.size());
    const qint32 position = ids_.insert(programId, next);
    if (position == next)
        names_.push_back(stored);
    else
        names_[size_t(position)] = stored;
}

void ProgramList::append(const QString& id, const ProgramRecord& record) {
    Stored stored{texts_.keep(id), texts_.keep(record.nameId), texts_.keep(record.extraId), -1,
                  record.user};
    if (!record.name.isEmpty() || !record.shortName.isEmpty() || !record.description.isEmpty()) {
        stored.typed = qint32(typed_.size());
        typed_.push_back({record.name, record.shortName, record.description});
    }
    entries_.push_back(stored);
}

ProgramList::Entry ProgramList::at(qsizetype position) const {
    const Stored& stored = entries_.at(size_t(position));
    ProgramRecord record;
    record.user = stored.user;
    record.nameId = texts_.text(stored.nameId);
    record.extraId = texts_.text(stored.extraId);
    if (stored.typed >= 0) {
        const Typed& typed = typed_[size_t(stored.typed)];
        record.name = typed.name;
        record.shortName = typed.shortName;
        record.description = typed.description;
    }
    return {texts_.text(stored.id), std::move(record)};
}

void ProgramList::squeeze() {
    entries_.shrink_to_fit();
    texts_.squeeze();
    typed_.shrink_to_fit();
}

std::optional<QString> ProgramNames::find(QStringView programId) const {
    const qint32 position = ids_.find(programId);
    if (position < 0)
        return std::nullopt;
    return texts_.text(names_[size_t(position)]);
}

QString Steps::value(qsizetype i) const {
    return QString::fromUtf8(valueUtf8(i));
}

QByteArrayView Steps::valueUtf8(qsizetype i) const {
    const size_t at = size_t(first_ + i);
    const qint32 begin = at == 0 ? 0 : table_->steps_[at - 1].valueEnd;
    return QByteArrayView(table_->values_.data() + begin, table_->steps_[at].valueEnd - begin);
}

qint32 Steps::duration(qsizetype i) const {
    return table_->steps_[size_t(first_ + i)].duration;
}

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
    if (range.count == 0)
        range.first = next;
    else if (range.first + range.count != next)
        mix();
    ++range.count;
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
    if (const std::optional<qint64> number = canonicalNumberOf(programId)) {
        add(*number, utf8Value, duration, durationOk);
        return;
    }
    addToSlot(table_.slotFor(programId), utf8Value, duration, durationOk);
}

void StepTable::Builder::add(QStringView programId, QByteArrayView utf8Value,
                             QByteArrayView durationText) {
    qint32 duration = 0;
    const bool ok = parseWholeNumber(durationText, &duration);
    add(programId, utf8Value, duration, ok);
}

StepTable StepTable::Builder::finish() {
    lastSlot_ = -1;
    if (!mixed_)
        return std::exchange(table_, StepTable());
    const StepTable mixed = std::exchange(table_, StepTable());
    mixed_ = false;
    // Each program's steps put together, in the order they came; steps no program holds any
    // more are left out.
    StepTable out;
    out.slots_ = mixed.slots_;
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
    const Steps all(mixed, 0, qint32(mixed.steps_.size()));
    for (const qint32 step : order)
        out.appendStep(all.valueUtf8(step), all.duration(step), all.durationOk(step));
    return out;
}

} // namespace zorvane

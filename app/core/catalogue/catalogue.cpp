/*
 * Stores the catalogue's texts and program lists compactly. TextTable appends each text to one
 * shared buffer and records only where it ends, and IdIndex maps an identifier to that end's slot.
 * ProgramNames and ProgramList keep identifiers through CompactTexts, so an identifier written as
 * a number costs a number rather than a string. ProgramList rebuilds full records only when one is
 * read. The squeeze methods drop spare capacity, and releaseFreedMemory hands freed heap back to
 * the system once a load is taken in.
 */
#include "app/core/catalogue/catalogue.h"

#include <utility>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace zorvane {

template <typename Id> void TextTable::add(const Id& id, QStringView text) {
    const qint32 next = qint32(ends_.size());
    // IdIndex::insert answers the earlier position for a known identifier, so a second text under
    // the same identifier is dropped. For example, a second "5" gets 0, not 1, back. This keeps
    // exactly one end in ends_ per distinct identifier.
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
    // Each text starts where the previous one ended. For texts "ab" and "cde", ends_ is {2, 5}, so
    // slot 1 is mid(2, 3), which is "cde".
    const qint32 begin = slot == 0 ? 0 : ends_[size_t(slot - 1)];
    return characters_.mid(begin, ends_[size_t(slot)] - begin);
}

void TextTable::squeeze() {
    characters_.squeeze();
    ends_.shrink_to_fit();
}

void ProgramNames::set(const QString& programId, const QString& fullName) {
    QStringView name(fullName);
    // "Name;extra" keeps "Name".
    if (const qsizetype cut = name.indexOf(u';'); cut >= 0)
        name = name.left(cut);
    const qint64 stored = texts_.keep(name);
    const qint32 next = qint32(names_.size());
    // Only a new program id gets `next` back and a new slot. A known one answers its slot, whose
    // name is replaced.
    const qint32 position = ids_.insert(programId, next);
    if (position == next)
        names_.push_back(stored);
    else
        names_[size_t(position)] = stored;
}

void ProgramList::append(const QString& id, const ProgramRecord& record) {
    Stored stored{texts_.keep(id), texts_.keep(record.nameId), texts_.keep(record.extraId), -1,
                  record.user};
    // A typed_ slot is taken only when some typed field is non-empty. Otherwise typed stays -1,
    // and at() leaves those fields empty.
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
    // The pair is built anew on every call. Identifiers kept as numbers come back through
    // QString::number, which reproduces them exactly because idAsNumber accepts only canonical
    // digits.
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

void releaseFreedMemory() {
#ifdef __GLIBC__
    // Asks glibc to return free heap memory to the system, keeping no padding. On other C
    // libraries this function does nothing.
    malloc_trim(0);
#endif
}

} // namespace zorvane

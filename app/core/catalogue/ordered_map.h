#pragma once

#include <QHash>
#include <QString>

#include <utility>
#include <vector>

namespace zorvane {

// Insertion-ordered map with duplicate keys: entries keep the order in which they were
// added, a lookup answers the first entry with an equal key in O(1), and entries are also
// reached by position. Removal is rare here and costs a re-index.
template <typename Value, typename Key = QString> class OrderedMap {
public:
    using Entry = std::pair<Key, Value>;

    bool isEmpty() const { return entries_.empty(); }
    qsizetype size() const { return static_cast<qsizetype>(entries_.size()); }
    void clear() {
        entries_.clear();
        index_.clear();
    }
    void reserve(qsizetype n) {
        entries_.reserve(static_cast<size_t>(n));
        index_.reserve(n);
    }

    // Gives back the room kept for further entries.
    void squeeze() { entries_.shrink_to_fit(); }

    // Appends an entry, also when the key is already present.
    Value& append(const Key& key, Value value) {
        if (!index_.contains(key))
            index_.insert(key, entries_.size());
        entries_.emplace_back(key, std::move(value));
        return entries_.back().second;
    }

    const Value* find(const Key& key) const {
        const auto it = index_.constFind(key);
        return it == index_.cend() ? nullptr : &entries_[*it].second;
    }
    Value* find(const Key& key) {
        const auto it = index_.constFind(key);
        return it == index_.cend() ? nullptr : &entries_[*it].second;
    }
    bool contains(const Key& key) const { return index_.contains(key); }
    // The position of the first entry with this key, or -1.
    qsizetype indexOf(const Key& key) const {
        const auto it = index_.constFind(key);
        return it == index_.cend() ? -1 : qsizetype(*it);
    }

    // The first entry with this key, appended when there is none.
    Value& operator[](const Key& key) {
        if (Value* v = find(key))
            return *v;
        return append(key, Value{});
    }

    // Removes every entry with this key.
    void remove(const Key& key) {
        if (!index_.contains(key))
            return;
        std::erase_if(entries_, [&](const Entry& e) { return e.first == key; });
        reindex();
    }

    const Entry& at(qsizetype pos) const { return entries_.at(static_cast<size_t>(pos)); }
    Entry& at(qsizetype pos) { return entries_.at(static_cast<size_t>(pos)); }

    auto begin() const { return entries_.cbegin(); }
    auto end() const { return entries_.cend(); }
    auto begin() { return entries_.begin(); }
    auto end() { return entries_.end(); }

private:
    void reindex() {
        index_.clear();
        for (size_t i = 0; i < entries_.size(); ++i)
            if (!index_.contains(entries_[i].first))
                index_.insert(entries_[i].first, i);
    }

    std::vector<Entry> entries_;
    QHash<Key, size_t> index_;
};

} // namespace zorvane

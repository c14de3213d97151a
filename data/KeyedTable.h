#pragma once

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

// A configuration table: shared read-only records by key, kept in asset order.
// Lookups are constant-time (some run for every prop use of a match). A key that
// comes again replaces the record in its first place, as a map merge would.
template <class K, class R>
class KeyedTable {
  public:
    using Entry = std::pair<K, std::shared_ptr<const R>>;

    // False when the key was present and its record has been replaced.
    bool Add(K key, std::shared_ptr<const R> record) {
        const auto [it, added] = index_.try_emplace(key, entries_.size());
        if (!added) {
            entries_[it->second].second = std::move(record);
            return false;
        }
        entries_.emplace_back(key, std::move(record));
        return true;
    }

    std::shared_ptr<const R> Find(K key) const {
        const auto it = index_.find(key);
        return it == index_.end() ? nullptr : entries_[it->second].second;
    }

    const std::vector<Entry>& Entries() const { return entries_; }
    std::size_t Size() const { return entries_.size(); }
    bool Empty() const { return entries_.empty(); }

  private:
    std::vector<Entry> entries_;
    std::unordered_map<K, std::size_t> index_;
};

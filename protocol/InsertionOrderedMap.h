#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

// A map that enumerates in the order its keys were first added. A new value under
// a present key keeps the key's place; an erased key leaves the order and comes
// last when added again. Linear search: these maps hold a few dozen keys.
template <class K, class V>
class InsertionOrderedMap {
  public:
    using Entry = std::pair<K, V>;
    using const_iterator = typename std::vector<Entry>::const_iterator;

    V* Find(const K& key) {
        auto it = Locate(key);
        return it == entries_.end() ? nullptr : &it->second;
    }
    const V* Find(const K& key) const {
        auto it = Locate(key);
        return it == entries_.end() ? nullptr : &it->second;
    }
    bool Contains(const K& key) const { return Find(key) != nullptr; }

    V& Set(const K& key, V value) {
        if (V* present = Find(key)) {
            *present = std::move(value);
            return *present;
        }
        entries_.emplace_back(key, std::move(value));
        return entries_.back().second;
    }

    bool Erase(const K& key) {
        auto it = Locate(key);
        if (it == entries_.end()) return false;
        entries_.erase(it);
        return true;
    }

    std::size_t Size() const { return entries_.size(); }
    bool Empty() const { return entries_.empty(); }
    void Clear() { entries_.clear(); }

    // Read-only enumeration in order; change values in place through Find.
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }

  private:
    auto Locate(const K& key) {
        return std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.first == key; });
    }
    auto Locate(const K& key) const {
        return std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.first == key; });
    }

    std::vector<Entry> entries_;
};

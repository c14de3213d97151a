#pragma once

#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"

namespace engine {

// While a live object is copied: which object or component of the original
// subtree became which in the copy. References into the subtree are turned
// to the copy's own; references outside it are kept.
class CopyMap {
  public:
    void Add(const Object& from, Object& to) { map_[&from] = &to; }
    // The copy of from, or from itself when it lies outside the subtree.
    template <class T>
    T* Remap(T* from) const {
        if (from == nullptr) return nullptr;
        const auto it = map_.find(from);
        return it != map_.end() ? static_cast<T*>(it->second) : from;
    }

  private:
    std::unordered_map<const Object*, Object*> map_;
};

// Copies one field value from the original component to its copy.
template <class V, class Enable = void>
struct FieldCopy {
    static void Copy(V& dst, const V& src, const CopyMap&) { dst = src; }
};

template <class T>
struct FieldCopy<Handle<T>, std::enable_if_t<std::is_base_of_v<Object, T>>> {
    static void Copy(Handle<T>& dst, const Handle<T>& src, const CopyMap& map) {
        dst = Handle<T>(map.Remap(src.Get()));
    }
};

template <class V>
struct FieldCopy<std::vector<V>> {
    static void Copy(std::vector<V>& dst, const std::vector<V>& src, const CopyMap& map) {
        std::vector<V> out(src.size());
        for (std::size_t i = 0; i < src.size(); ++i) FieldCopy<V>::Copy(out[i], src[i], map);
        dst = std::move(out);
    }
};

}  // namespace engine

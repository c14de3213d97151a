#pragma once

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"

namespace engine {

// The components of one type from their Awake until their teardown, in the
// order a walk over every scene object meets them (object creation order,
// then the order on the object). Lets a module reach its few components
// each frame without walking the whole scene.
template <class T>
class ComponentRoster {
  public:
    void Add(T& c) {
        if (std::find(items_.begin(), items_.end(), &c) != items_.end()) return;
        const auto at =
            std::find_if(items_.begin(), items_.end(), [&](const T* other) { return Before(c, *other); });
        items_.insert(at, &c);
    }
    void Remove(const T& c) { std::erase(items_, &c); }

    // Those whose object is active in the hierarchy and not being torn down;
    // a copy, so callers may create or destroy while they go through it.
    std::vector<T*> Active() const {
        std::vector<T*> out;
        for (T* c : items_) {
            if (Usable(*c)) out.push_back(c);
        }
        return out;
    }
    // The first that is also enabled; null when there is none.
    T* FirstActiveAndEnabled() const {
        for (T* c : items_) {
            if (c->enabled() && Usable(*c)) return c;
        }
        return nullptr;
    }

  private:
    static bool Usable(const T& c) {
        const GameObject& go = c.gameObject();
        return go.activeInHierarchy() && !go.isBeingDestroyed();
    }
    // Object ids only grow and an object's components keep their relative
    // order, so the place found here stays right.
    static bool Before(const T& a, const T& b) {
        const GameObject& ga = a.gameObject();
        const GameObject& gb = b.gameObject();
        if (&ga != &gb) return ga.GetInstanceID() < gb.GetInstanceID();
        for (const auto& c : ga.components()) {
            if (c.get() == &a) return true;
            if (c.get() == &b) return false;
        }
        return false;
    }

    std::vector<T*> items_;
};

}  // namespace engine

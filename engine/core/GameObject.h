#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"

namespace engine {

class Transform;

// A scene object: name, tag, layer, active flag, one Transform and typed
// components. Owned by the engine; game code keeps Handle<GameObject>.
class GameObject final : public Object {
  public:
    // A new empty object at the origin, in the active scene.
    static GameObject& Create(std::string name = "GameObject");

    ~GameObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }

    // Activation runs Awake (first time), OnEnable and queues Start for the
    // subtree; deactivation runs OnDisable and stops the subtree's routines.
    void SetActive(bool active);
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Its teardown has begun (its hooks may be running); lookups skip it from then on.
    bool isBeingDestroyed() const { return destroying_; }

    Transform& transform() const { return *transform_; }
    Scene scene() const;

    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "components derive from engine::Component");
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        Attach(std::move(owned), true);
        return ref;
    }

    // A component as T, or null. A final T is matched by its exact type, which costs far less than a
    // cast that walks the class tree: layout asks every widget for its canvas and rect each frame.
    template <class T>
    static T* As(Component* c) {
        if constexpr (std::is_final_v<T> && requires { static_cast<T*>(c); }) {
            if (c == nullptr) return nullptr;
            return typeid(*c) == typeid(T) ? static_cast<T*>(c) : nullptr;
        } else {
            return dynamic_cast<T*>(c);
        }
    }
    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_) {
            if (SurelyNot<T>(c.get())) continue;
            if (auto* t = As<T>(c.get()); t != nullptr && !c->destroying_) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_) {
            if (SurelyNot<T>(c.get())) continue;
            if (auto* t = As<T>(c.get()); t != nullptr && !c->destroying_) out.push_back(t);
        }
        return out;
    }
    // Self first, then descendants depth-first in sibling order.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        VisitSubtree(includeInactive, [&](const GameObject& go) {
            found = go.GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        VisitSubtree(includeInactive, [&](const GameObject& go) {
            for (T* t : go.GetComponents<T>()) out.push_back(t);
            return true;
        });
        return out;
    }
    // Self first, then the ancestors.
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const {
        for (const GameObject* go = this; go != nullptr; go = go->ParentObject()) {
            if (!includeInactive && !go->activeInHierarchy_) continue;
            if (T* t = go->GetComponent<T>()) return t;
        }
        return nullptr;
    }
    // At once: OnDisable/OnDestroy run inside the call. The Transform stays.
    void RemoveComponent(Component& c);
    void RemoveComponent(Component* c) {
        if (c != nullptr) RemoveComponent(*c);
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // Changes whenever a component is added, starts being destroyed or goes:
    // lets a component keep what it looked up on its object until then.
    std::uint64_t componentsVersion() const { return componentsVersion_; }

    // Absolute path among the active objects of the loaded scenes:
    // "mall/UIPanels" is the child "UIPanels" of the root "mall".
    static GameObject* Find(std::string_view path);
    // Components of objects active in the hierarchy, in creation order.
    template <class T>
    static T* FindObjectOfType() {
        T* found = nullptr;
        VisitAll([&](const GameObject& go) {
            if (!go.activeInHierarchy_) return true;
            found = go.GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T>
    static std::vector<T*> FindObjectsOfType() {
        std::vector<T*> out;
        VisitAll([&](const GameObject& go) {
            if (go.activeInHierarchy_) {
                for (T* t : go.GetComponents<T>()) out.push_back(t);
            }
            return true;
        });
        return out;
    }
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);
    // Every component of the objects active in the hierarchy, in creation
    // order: one walk for callers that want several types at once.
    template <class Fn>
    static void ForEachActiveComponent(Fn&& fn) {
        VisitAll([&](const GameObject& go) {
            if (go.activeInHierarchy_) {
                for (const auto& c : go.components_) fn(*c);
            }
            return true;
        });
    }

    // Attaches an already built component (AddComponent's engine; also used by
    // templates). awakeNow=false defers Awake/OnEnable to the caller's Activate.
    void Attach(std::unique_ptr<Component> c, bool awakeNow);

    struct PassKey {
      private:
        friend class Engine;
        PassKey() = default;
    };
    GameObject(PassKey, std::string name);

  private:
    friend class Engine;
    friend class Transform;
    friend class TemplateInstantiator;
    friend class ObjectCopier;

    GameObject* ParentObject() const;
    // Every object leads with its Transform, which no other final type can
    // be: skipped by address, as comparing its type costs a string compare.
    template <class T>
    bool SurelyNot(const Component* c) const {
        if constexpr (std::is_final_v<T> && !std::is_same_v<T, Transform>) {
            return c == transformComponent_;
        } else {
            return false;
        }
    }
    // Calls fn on self and descendants (skipping inactive ones unless asked)
    // until fn returns false.
    template <class Fn>
    bool VisitSubtree(bool includeInactive, Fn&& fn) const;
    template <class Fn>
    static void VisitAll(Fn&& fn);
    static void VisitAllImpl(const std::function<bool(GameObject&)>& fn);
    bool VisitSubtreeImpl(bool includeInactive, const std::function<bool(const GameObject&)>& fn) const;

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroying_ = false;
    int sceneId_ = 0;
    Transform* transform_ = nullptr;
    const Component* transformComponent_ = nullptr;  // the same object, as its base
    std::vector<std::unique_ptr<Component>> components_;
    std::uint64_t componentsVersion_ = 0;
};

template <class Fn>
bool GameObject::VisitSubtree(bool includeInactive, Fn&& fn) const {
    return VisitSubtreeImpl(includeInactive, std::function<bool(const GameObject&)>(std::forward<Fn>(fn)));
}
template <class Fn>
void GameObject::VisitAll(Fn&& fn) {
    VisitAllImpl(std::function<bool(GameObject&)>(std::forward<Fn>(fn)));
}

// Component's typed lookups forward to its object.
template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return gameObject_->GetComponentsInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
    return gameObject_->GetComponentInParent<T>(includeInactive);
}

}  // namespace engine

#include "engine/core/Transform.h"

#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/Math.h"

namespace engine {

class GameObject;
class Transform;
class Template;
class TemplateRef;

namespace detail {
// Shared between an object and every handle to it; cleared when the object dies.
struct LifeToken {
    bool alive = true;
};
}  // namespace detail

using InstanceId = std::int64_t;

// Base of GameObject and Component: identity, lifetime token and the static
// object operations (destroy, keep across scenes, create from templates).
class Object {
  public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    InstanceId GetInstanceID() const { return id_; }
    bool IsAlive() const { return token_->alive; }
    const std::shared_ptr<detail::LifeToken>& lifeToken() const { return token_; }

    // delay 0: at the end of the current frame; delay > 0: at the end of the
    // first frame whose game time has reached the request time plus delay.
    // A null or already destroyed object is ignored.
    static void Destroy(Object* obj, float delay = 0.0f);
    static void Destroy(Object& obj, float delay = 0.0f) { Destroy(&obj, delay); }
    // At once: OnDisable/OnDestroy run inside this call.
    static void DestroyImmediate(Object* obj);
    static void DestroyImmediate(Object& obj) { DestroyImmediate(&obj); }
    // Keeps the object's root (with all its children) across scene changes.
    static void DontDestroyOnLoad(Object* obj);
    static void DontDestroyOnLoad(Object& obj) { DontDestroyOnLoad(&obj); }

    // Deep copies of a template, all in the active scene. The copy's name is
    // the template's name. Awake of every enabled component of an active copy
    // runs inside the call; Start runs before the copy's first Update.
    // With a parent, the template's root placement becomes the local placement.
    static GameObject* Instantiate(const Template& tmpl, Transform* parent = nullptr);
    static GameObject* Instantiate(const Template& tmpl, const Vector3& position, const Quaternion& rotation);
    // Under parent, with its world position at worldPoint.
    static GameObject* InstantiateAt(const Template& tmpl, Transform* parent, const Vector3& worldPoint);
    // Null template: nothing is made and nullptr is returned.
    static GameObject* Instantiate(const std::shared_ptr<const Template>& tmpl, Transform* parent = nullptr);
    static GameObject* Instantiate(const std::shared_ptr<const Template>& tmpl, const Vector3& position,
                                   const Quaternion& rotation);
    static GameObject* InstantiateAt(const std::shared_ptr<const Template>& tmpl, Transform* parent,
                                     const Vector3& worldPoint);
    // A template field: loads the template on first use; nothing is made when it names none.
    static GameObject* Instantiate(const TemplateRef& ref, Transform* parent = nullptr);
    static GameObject* Instantiate(const TemplateRef& ref, const Vector3& position,
                                   const Quaternion& rotation);
    static GameObject* InstantiateAt(const TemplateRef& ref, Transform* parent, const Vector3& worldPoint);

    // Deep copy of a live object: its subtree with names, tags, layers,
    // active flags and placements, and every component of a registered type
    // with its enabled flag and registered field values (references into the
    // subtree point into the copy, others stay). Awake runs inside the call,
    // Start later, as for templates. With a parent the original's local
    // placement becomes the copy's local placement; without one the copy
    // takes the original's world position and rotation and its local scale.
    // A destroyed original makes nothing (nullptr).
    static GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
    static GameObject* Instantiate(const GameObject& original, const Vector3& position,
                                   const Quaternion& rotation);

  protected:
    void MarkDead() { token_->alive = false; }

  private:
    friend class Engine;
    InstanceId id_;
    std::shared_ptr<detail::LifeToken> token_;
};

}  // namespace engine

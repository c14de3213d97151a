#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {

class GameObject;
class Transform;
class Collider;  // defined by the physics module

// Base of every behaviour attached to a GameObject.
//
// Hooks, all on the main thread (see Engine.h for the order within a frame):
// - Awake: once, inside AddComponent / Instantiate / scene load, when the
//   object is active in the hierarchy (else at its first activation);
// - OnEnable / OnDisable: each time the component becomes live or stops
//   being live (enabled and its object active in the hierarchy);
// - Start: once, after the creating call has returned and before any other
//   callback reaches it (FixedUpdate, trigger events, animator callbacks,
//   Update), so a creator can set fields after creation;
// - Update, LateUpdate, FixedUpdate: only while live and started;
// - OnDestroy: once, when it or its object is destroyed (if it was awoken).
// An exception from any hook is logged at error level and the frame goes on.
class Component : public Object {
  public:
    Component();
    ~Component() override;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view tag) const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled and its object active in the hierarchy.
    bool isActiveAndEnabled() const;
    // Start has run.
    bool started() const { return started_; }

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;

    // Delayed and repeating calls keyed by name; several of one name may
    // run at once. All end when the component is destroyed.
    // Invoke: runs in the timer phase of the first frame whose game time has
    // reached now + delay; with delay 0 that is this frame's timer phase when
    // called before it (never inside this call), else the next frame's.
    void Invoke(std::string name, float delay, std::function<void()> fn);
    // InvokeRepeating: first call after firstDelay (0: at once, inside this
    // call), then every period seconds of game time (period <= 0: once a frame).
    void InvokeRepeating(std::string name, float firstDelay, float period, std::function<void()> fn);
    // Cancels every pending call of that name (or all of this component's).
    void CancelInvoke(std::string_view name);
    void CancelInvoke();
    bool IsInvoking(std::string_view name) const;
    bool IsInvoking() const;

    // Runs the routine at once up to its first wait; returns 0 when it has
    // already finished then.
    RoutineId StartCoroutine(Routine routine);
    void StopCoroutine(RoutineId id);
    void StopAllCoroutines();

    // Lower runs first in Update, LateUpdate and FixedUpdate; read once, when added.
    virtual int ExecutionOrder() const { return 0; }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // Called by the physics module after its fixed step.
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}

  private:
    friend class Engine;
    friend class GameObject;

    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool live_ = false;  // OnEnable delivered and no OnDisable since
    bool destroying_ = false;
    int order_ = 0;
    std::size_t tickSlot_ = static_cast<std::size_t>(-1);
};

}  // namespace engine

#include "engine/core/GameObject.h"

#pragma once

namespace engine {

class Component;
class GameObject;
class Scene;

// A subsystem (physics, animation, audio, widgets, input, drawing) plugged
// into the engine's frame. Modules are called in the order they were added.
// The engine catches and logs exceptions from every hook.
class EngineModule {
  public:
    virtual ~EngineModule() = default;

    // Input phase, first thing in the frame.
    virtual void OnInput() {}
    // After the components' FixedUpdate of each fixed step (trigger events go here).
    virtual void OnFixedStep(float /*fixedDt*/) {}
    // After timers and routines, before LateUpdate.
    virtual void OnAnimate(float /*dt*/) {}
    // Last phase of the frame.
    virtual void OnDraw() {}

    // Before the component is freed (its OnDestroy has run); also for each
    // component of a destroyed object.
    virtual void OnComponentRemoved(Component& /*c*/) {}
    // Before the object is freed, after OnComponentRemoved of its components.
    virtual void OnObjectDestroyed(GameObject& /*go*/) {}
    // The object's activeInHierarchy changed (after OnEnable/OnDisable ran).
    virtual void OnActiveChanged(GameObject& /*go*/, bool /*active*/) {}
    // A component became live or stopped being live (enable flag or activity).
    virtual void OnComponentLiveChanged(Component& /*c*/, bool /*live*/) {}
    // After a scene change, once the new scene's objects have woken.
    virtual void OnSceneChanged(const Scene& /*scene*/) {}
};

}  // namespace engine

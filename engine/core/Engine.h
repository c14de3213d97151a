#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/EngineModule.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/TimerQueue.h"

namespace engine {

class AsyncOperation;
class Component;
class GameObject;
class Template;

// Owns objects, scenes, time, timers, routines and modules. One per program
// or test, reached through Engine::Current().
//
// Order of work inside one frame, Step(dt):
//  1. time: frameCount += 1, deltaTime = dt, time += dt;
//  2. input: modules' OnInput;
//  3. fixed steps, as many as the accumulated time allows (fixedDeltaTime,
//     default 0.02 s), each: pending Starts, components' FixedUpdate, then
//     modules' OnFixedStep (physics trigger events); deltaTime and time read
//     the fixed step meanwhile, frameDeltaTime and frameTime the frame's;
//  4. Start of every live component not yet started (including those
//     created by another Start);
//  5. Update, by ExecutionOrder (lower first, default 0), then by when the
//     component was added;
//  6. timers (Invoke / InvokeRepeating) that are due, by due time;
//  7. routines whose wait is over;
//  8. animators: modules' OnAnimate (animators that have not started wait);
//  9. LateUpdate, ordered as Update;
// 10. end of frame: due delayed destroys, then end-of-frame destroys, then
//     a requested scene change (or a background load's progress/activation);
// 11. drawing: modules' OnDraw.
// No callback reaches a component before its Start: one created before or
// during the fixed steps starts at the head of the next fixed step (or in
// phase 4; one made by a Start starts in the same round), one created in
// phases 5-9 starts in the next frame, before its first FixedUpdate,
// trigger event, Update or animator tick; a trigger event reaching a
// component added earlier in the same step starts it first. Every
// callback, timer and routine step is isolated: an exception is logged at
// error level with its text, and the frame goes on.
class Engine {
  public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine of this program or test; null when none exists.
    static Engine* Current();

    // One frame of dt seconds (negative counts as 0).
    void Step(float dt);

    // Takes ownership; the returned reference lives as long as the engine.
    template <class T, class... Args>
    T& AddModule(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        modules_.push_back(std::move(owned));
        return ref;
    }
    template <class T>
    T* GetModule() const {
        for (const auto& m : modules_) {
            if (auto* t = dynamic_cast<T*>(m.get())) return t;
        }
        return nullptr;
    }

    // Real time source; the default is a simulated clock moved by Step.
    void SetClock(std::unique_ptr<Clock> clock);
    const Clock& clock() const { return *clock_; }

    void RequestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // Time state (also through engine::Time).
    float deltaTime() const { return inFixed_ ? fixedDeltaTime_ : deltaTime_; }
    double timeAsDouble() const { return inFixed_ ? fixedTime_ : time_; }
    // Game time and length of the frame, also during fixed steps (timers and
    // routines run on it; a routine started by a trigger event steps on it).
    double frameTime() const { return time_; }
    float frameDeltaTime() const { return deltaTime_; }
    float fixedDeltaTime() const { return fixedDeltaTime_; }
    void SetFixedDeltaTime(float dt);
    std::int64_t frameCount() const { return frameCount_; }
    double realtimeSinceStartup() const;
    bool inFixedStep() const { return inFixed_; }

    // Runs c's Start now when it is live and has not started (the physics
    // world calls it before the first trigger event a component hears).
    void StartNow(Component& c);

    // Runs fn, logging an exception at error level instead of letting it out.
    // Returns false when fn threw.
    static bool Guarded(const std::function<void()>& fn);

    // Scene state (also through engine::SceneManager).
    Scene activeScene() const;
    std::size_t objectCount() const { return objects_.size(); }

  private:
    friend class Object;
    friend class GameObject;
    friend class Component;
    friend class Transform;
    friend class SceneManager;
    friend class TemplateInstantiator;
    friend class ObjectCopier;

    // A timer's slot; owner null marks a free slot.
    struct Timer {
        Component* owner = nullptr;
        std::string name;
        double period = 0.0;
        bool repeating = false;
        std::int64_t lastFrame = -1;
        int runsInFrame = 0;
        std::uint64_t seq = 0;
        std::function<void()> fn;  // moved out while it runs
    };
    struct RoutineEntry {
        Component* owner = nullptr;
        RoutineId id = 0;
        Routine routine;
    };
    struct PendingDestroy {
        Handle<Object> target;
        double due = 0.0;
    };
    struct SceneRecord {
        int handle = 0;
        std::string name;
    };
    struct PendingLoad {
        std::string name;
        std::shared_ptr<const Template> layout;
        std::shared_ptr<AsyncOperation> op;  // null for a direct load
        std::int64_t requestFrame = 0;
    };

    // Objects.
    GameObject& NewObject(std::string name);
    void RegisterComponent(Component& c);
    void RemoveTick(Component& c);
    void Awaken(Component& c);
    void RefreshLive(Component& c);
    void QueueStart(Component& c);
    void ActivateTree(GameObject& go);  // Awake/OnEnable of a freshly built live subtree
    void SetActiveTree(GameObject& go, bool parentActive);
    void DestroyNow(Object& obj);
    void DestroyObjectNow(GameObject& go);
    void DestroyComponentNow(Component& c);
    void RequestDestroy(Object& obj, float delay);
    void KeepAcrossScenes(GameObject& go);
    void SetSceneTree(GameObject& go, int sceneId);
    std::vector<GameObject*> Roots(int sceneId) const;
    void CallHook(Component& c, void (Component::*hook)());
    void NotifyModules(const std::function<void(EngineModule&)>& fn);

    // Timers and routines.
    void AddTimer(Component& owner, std::string name, double delay, double period, bool repeating,
                  std::function<void()> fn);
    void CancelTimers(const Component& owner, std::string_view name, bool all);
    bool HasTimer(const Component& owner, std::string_view name, bool all) const;
    RoutineId StartRoutine(Component& owner, Routine routine);
    void StopRoutine(const Component& owner, RoutineId id);
    void StopRoutines(const Component& owner);
    void DropOwner(const Component& owner);

    // Phases.
    void RunFixedSteps(float dt);
    void RunStarts();
    void RunTick(void (Component::*hook)());
    void RunTimers();
    void RunDueTimer(const TimerQueue::Key& key, std::uint64_t limit);
    void FreeTimer(std::uint32_t slot);
    bool TimerKeyLive(const TimerQueue::Key& k) const;
    void CallTimer(std::uint32_t slot);
    void CompactTimerQueue();
    void ClearTimers();
    void RunRoutines();
    void RunEndOfFrame();
    void RunSceneLoads();
    void CompactTicks();
    void CompactRoutines();

    // Scenes.
    bool RequestSceneLoad(std::string_view name, std::shared_ptr<AsyncOperation> op);
    void ApplySceneLoad(const PendingLoad& load);
    int NewScene(std::string name);
    const SceneRecord* FindScene(int handle) const;

    std::map<InstanceId, std::unique_ptr<GameObject>> objects_;
    std::map<int, std::vector<Component*>> ticks_;  // by ExecutionOrder
    bool ticksDirty_ = false;
    std::vector<Handle<Component>> startQueue_;
    // Timers sit in slots; the queue orders them by due time, then creation.
    std::vector<Timer> timers_;
    std::vector<std::uint32_t> freeTimerSlots_;
    TimerQueue timerQueue_;
    std::vector<TimerQueue::Key> timerDeferred_;
    std::size_t liveTimers_ = 0;
    std::uint64_t timerSeq_ = 0;
    std::vector<RoutineEntry> routines_;
    RoutineId routineSeq_ = 0;
    std::vector<PendingDestroy> destroyQueue_;
    std::vector<std::unique_ptr<EngineModule>> modules_;

    std::vector<SceneRecord> scenes_;
    int activeSceneId_ = 0;
    int keptSceneId_ = 0;
    int sceneSeq_ = 0;
    std::vector<PendingLoad> loads_;

    std::unique_ptr<Clock> clock_;
    double clockStart_ = 0.0;
    float deltaTime_ = 0.0f;
    double time_ = 0.0;
    double fixedTime_ = 0.0;
    double fixedAccumulator_ = 0.0;
    float fixedDeltaTime_ = 0.02f;
    std::int64_t frameCount_ = 0;
    bool inFixed_ = false;
    bool inFrame_ = false;
    bool quitRequested_ = false;
};

}  // namespace engine

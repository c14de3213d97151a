/*
 * Drives the frame: Step advances the clocks, then runs the phases one after another and refuses
 * to be re-entered. StartNow sets started_, mostly for components that RunStarts takes from
 * startQueue_, and RunTick skips those without it. Each tick bucket holds one slot per component;
 * removal only nulls the slot, and CompactTicks closes the gaps outside the tick loops. Queued
 * destroys and scene loads are carried out in RunEndOfFrame. Exceptions from hooks and modules are
 * logged, so one failing callback does not stop the rest.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/BezierSpline.h"
#include "engine/core/Guard.h"
#include "engine/core/SimulatedClock.h"
#include "engine/core/Transform.h"
#include "engine/platform/Log.h"

namespace engine {
namespace {
Engine* g_current = nullptr;
// Keeps float drift in accumulated frame times from skipping a due step.
constexpr double kTimeSlack = 1e-7;
}  // namespace

Engine::Engine() : clock_(std::make_unique<SimulatedClock>()) {
    // Throws before g_current is touched; a constructor that throws runs no destructor, so the
    // first engine stays current.
    if (g_current != nullptr) throw std::logic_error("only one engine may exist at a time");
    g_current = this;
    BezierSpline::Register();
    activeSceneId_ = NewScene("");
    keptSceneId_ = NewScene("DontDestroyOnLoad");
}

Engine::~Engine() {
    // Components see a working engine while they are torn down.
    while (!objects_.empty()) {
        GameObject& root = objects_.begin()->second->transform().root().gameObject();
        if (root.destroying_) {
            objects_.erase(objects_.begin());  // cannot happen outside a frame; never spin
            continue;
        }
        DestroyObjectNow(root);
    }
    routines_.clear();
    ClearTimers();
    modules_.clear();
    // Cleared last, so module destructors can still reach the engine through Current().
    g_current = nullptr;
}

Engine* Engine::Current() {
    return g_current;
}

void Engine::SetClock(std::unique_ptr<Clock> clock) {
    if (!clock) return;
    clock_ = std::move(clock);
    clockStart_ = clock_->Now();
}

double Engine::realtimeSinceStartup() const {
    return clock_->Now() - clockStart_;
}

void Engine::SetFixedDeltaTime(float dt) {
    // Written as a negation so that NaN is refused too; a step of 0 would keep the loop in
    // RunFixedSteps from ending.
    if (!(dt > 0.0f)) {
        Log::Error("fixed time step must be positive");
        return;
    }
    fixedDeltaTime_ = dt;
}

bool Engine::Guarded(const std::function<void()>& fn) {
    return CallGuarded(fn);
}

void Engine::NotifyModules(const std::function<void(EngineModule&)>& fn) {
    // Indexed, because a hook that calls AddModule may reallocate modules_; the module itself
    // stays put behind its unique_ptr.
    for (std::size_t i = 0; i < modules_.size(); ++i) {
        EngineModule& m = *modules_[i];
        CallGuarded([&] { fn(m); });
    }
}

void Engine::CallHook(Component& c, void (Component::*hook)()) {
    CallGuarded([&] { (c.*hook)(); });
}

void Engine::Step(float dt) {
    if (inFrame_) {
        Log::Error("Engine::Step called from inside a frame");
        return;
    }
    if (!(dt > 0.0f)) dt = 0.0f;
    inFrame_ = true;
    CompactTicks();
    ++frameCount_;
    deltaTime_ = dt;
    time_ += dt;
    clock_->OnFrame(dt);

    NotifyModules([](EngineModule& m) { m.OnInput(); });
    RunFixedSteps(dt);
    RunStarts();
    RunTick(&Component::Update);
    RunTimers();
    RunRoutines();
    NotifyModules([dt](EngineModule& m) { m.OnAnimate(dt); });
    RunTick(&Component::LateUpdate);
    RunEndOfFrame();
    NotifyModules([](EngineModule& m) { m.OnDraw(); });
    inFrame_ = false;
}

void Engine::RunFixedSteps(float dt) {
    fixedAccumulator_ += dt;
    const double step = fixedDeltaTime_;
    // With a step of 0.02 and 0.05 accumulated, two steps run and about 0.01 carries over to the
    // next frame.
    while (fixedAccumulator_ + kTimeSlack >= step) {
        fixedAccumulator_ -= step;
        fixedTime_ += step;
        RunStarts();
        inFixed_ = true;
        RunTick(&Component::FixedUpdate);
        NotifyModules([step](EngineModule& m) { m.OnFixedStep(static_cast<float>(step)); });
        inFixed_ = false;
    }
    // The slack can let a step run slightly early and leave a tiny negative rest, which is dropped
    // here.
    if (fixedAccumulator_ < 0.0) fixedAccumulator_ = 0.0;
}

void Engine::RunStarts() {
    // Starts queued by a Start run in this same phase.
    for (std::size_t i = 0; i < startQueue_.size(); ++i) {
        Component* c = startQueue_[i].Get();
        if (c == nullptr) continue;
        // Cleared before StartNow, which skips a component that is no longer live; RefreshLive can
        // then queue it again once it is live.
        c->startQueued_ = false;
        StartNow(*c);
    }
    startQueue_.clear();
}

void Engine::StartNow(Component& c) {
    if (c.started_ || !c.live_ || !c.IsAlive()) return;
    // Set before the hook, so a nested StartNow on the same component returns at once.
    c.started_ = true;
    // Starts run outside the fixed step, as they do in the Start phase.
    const bool wasFixed = inFixed_;
    inFixed_ = false;
    CallHook(c, &Component::Start);
    inFixed_ = wasFixed;
}

void Engine::RunTick(void (Component::*hook)()) {
    for (auto& [order, bucket] : ticks_) {
        // Components added meanwhile are not started, so the size is fixed up front.
        const std::size_t n = bucket.size();
        // Indexed, since a hook may add a component to this bucket and reallocate it.
        for (std::size_t i = 0; i < n; ++i) {
            Component* c = bucket[i];
            if (c == nullptr || !c->live_ || !c->started_) continue;
            try {
                (c->*hook)();
            } catch (const std::exception& e) {
                Log::Error(e.what());
            } catch (...) {
                Log::Error("unknown exception");
            }
        }
    }
}

void Engine::RegisterComponent(Component& c) {
    if (dynamic_cast<Transform*>(&c) != nullptr) return;
    c.order_ = c.ExecutionOrder();
    auto& bucket = ticks_[c.order_];
    c.tickSlot_ = bucket.size();
    bucket.push_back(&c);
}

void Engine::RemoveTick(Component& c) {
    if (c.tickSlot_ == static_cast<std::size_t>(-1)) return;
    auto it = ticks_.find(c.order_);
    if (it != ticks_.end() && c.tickSlot_ < it->second.size() && it->second[c.tickSlot_] == &c) {
        // Nulled, not erased: RunTick may be walking this bucket, and erasing would shift the
        // slots behind it.
        it->second[c.tickSlot_] = nullptr;
        ticksDirty_ = true;
    }
    c.tickSlot_ = static_cast<std::size_t>(-1);
}

void Engine::CompactTicks() {
    if (!ticksDirty_) return;
    for (auto& [order, bucket] : ticks_) {
        std::size_t out = 0;
        for (Component* c : bucket) {
            if (c == nullptr) continue;
            // Survivors keep their order: [a, null, b] becomes [a, b], and b's slot goes from 2 to
            // 1.
            c->tickSlot_ = out;
            bucket[out++] = c;
        }
        bucket.resize(out);
    }
    ticksDirty_ = false;
}

void Engine::RunEndOfFrame() {
    // Destroys asked for by OnDestroy of this phase are carried out too.
    for (int round = 0; round < 64 && !destroyQueue_.empty(); ++round) {
        // Split before anything is destroyed, because OnDestroy may append to destroyQueue_. Such
        // requests are met in the next round, and past 64 rounds they wait for the next frame.
        std::vector<PendingDestroy> due;
        std::vector<PendingDestroy> later;
        for (auto& d : destroyQueue_) {
            (d.due <= time_ + kTimeSlack ? due : later).push_back(std::move(d));
        }
        destroyQueue_ = std::move(later);
        if (due.empty()) break;
        // Delayed ones first (they were asked for earlier), then the rest in request order.
        std::stable_sort(due.begin(), due.end(),
                         [](const PendingDestroy& a, const PendingDestroy& b) { return a.due < b.due; });
        for (auto& d : due) {
            // Null when an earlier entry already took the target down, so a duplicate request does
            // nothing.
            if (Object* o = d.target.Get()) DestroyNow(*o);
        }
    }
    RunSceneLoads();
    CompactTicks();
    CompactRoutines();
}

}  // namespace engine

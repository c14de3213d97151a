// Timers (Invoke, InvokeRepeating) and routines of the engine.
#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Guard.h"
#include "engine/platform/Log.h"

namespace engine {
namespace {
constexpr double kTimeSlack = 1e-7;
// A repeating call with a period far below the frame time must not stall the frame.
constexpr int kMaxRunsPerFrame = 1000;
}  // namespace

void Engine::AddTimer(Component& owner, std::string name, double delay, double period, bool repeating,
                      std::function<void()> fn) {
    if (!fn || !owner.IsAlive() || owner.destroying_) return;
    // A NaN would never compare as due or spent; read it, like a negative, as 0.
    if (!(delay > 0.0)) delay = 0.0;
    if (!(period > 0.0)) period = 0.0;
    Timer t;
    t.owner = &owner;
    t.name = std::move(name);
    t.period = period;
    t.repeating = repeating;
    t.seq = ++timerSeq_;
    t.fn = std::make_shared<std::function<void()>>(std::move(fn));
    const bool callNow = repeating && delay <= 0.0;
    t.due = time_ + (callNow ? period : delay);
    if (callNow) {
        t.lastFrame = frameCount_;
        t.runsInFrame = 1;
    }
    auto call = t.fn;
    timers_.push_back(std::move(t));
    // The timer is registered first, so the call sees IsInvoking and may cancel it.
    if (callNow) CallGuarded([&] { (*call)(); });
}

void Engine::CancelTimers(const Component& owner, std::string_view name, bool all) {
    for (auto& t : timers_) {
        if (t.owner == &owner && (all || t.name == name)) t.owner = nullptr;
    }
}

bool Engine::HasTimer(const Component& owner, std::string_view name, bool all) const {
    return std::any_of(timers_.begin(), timers_.end(),
                       [&](const Timer& t) { return t.owner == &owner && (all || t.name == name); });
}

void Engine::RunTimers() {
    // Timers added while this phase runs wait for the next frame's phase.
    const std::uint64_t limit = timerSeq_;
    const double now = time_ + kTimeSlack;
    for (;;) {
        std::size_t best = timers_.size();
        for (std::size_t i = 0; i < timers_.size(); ++i) {
            const Timer& t = timers_[i];
            if (t.owner == nullptr || t.seq > limit || t.due > now) continue;
            const bool spent = t.lastFrame == frameCount_ &&
                               (t.runsInFrame >= kMaxRunsPerFrame || (t.repeating && t.period <= 0.0));
            if (spent) continue;
            if (best == timers_.size() || t.due < timers_[best].due ||
                (t.due == timers_[best].due && t.seq < timers_[best].seq)) {
                best = i;
            }
        }
        if (best == timers_.size()) break;
        Timer& t = timers_[best];
        if (t.lastFrame != frameCount_) t.runsInFrame = 0;
        t.lastFrame = frameCount_;
        ++t.runsInFrame;
        auto call = t.fn;
        if (t.repeating) {
            t.due = t.period > 0.0 ? t.due + t.period : time_;
            if (t.runsInFrame >= kMaxRunsPerFrame) t.due = time_ + t.period;
        } else {
            t.owner = nullptr;
        }
        CallGuarded([&] { (*call)(); });
    }
    std::erase_if(timers_, [](const Timer& t) { return t.owner == nullptr; });
}

RoutineId Engine::StartRoutine(Component& owner, Routine routine) {
    if (!routine.valid() || routine.done()) return 0;
    if (!owner.IsAlive() || owner.destroying_ || !owner.gameObject().activeInHierarchy()) {
        Log::Warning("routine not started: object \"" + owner.gameObject().name() + "\" is inactive");
        return 0;
    }
    const RoutineId id = ++routineSeq_;
    const Handle<Component> self(owner);
    bool finished = true;
    if (!CallGuarded([&] { finished = routine.StartNow(); })) finished = true;
    // The first step may have destroyed (even freed) or deactivated the owner.
    if (finished || !self || owner.destroying_ || !owner.gameObject().activeInHierarchy()) return 0;
    routines_.push_back({&owner, id, std::move(routine)});
    return id;
}

void Engine::StopRoutine(const Component& owner, RoutineId id) {
    for (auto& r : routines_) {
        if (r.owner == &owner && r.id == id) r.owner = nullptr;
    }
}

void Engine::StopRoutines(const Component& owner) {
    for (auto& r : routines_) {
        if (r.owner == &owner) r.owner = nullptr;
    }
}

void Engine::DropOwner(const Component& owner) {
    CancelTimers(owner, {}, true);
    StopRoutines(owner);
}

void Engine::RunRoutines() {
    // Frames are only marked here; they are freed by CompactRoutines, never
    // while one of them is running.
    const std::size_t n = routines_.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (routines_[i].owner == nullptr) continue;
        bool finished = true;
        if (!CallGuarded([&] { finished = routines_[i].routine.Advance(); })) finished = true;
        if (finished) routines_[i].owner = nullptr;
    }
    CompactRoutines();
}

void Engine::CompactRoutines() {
    std::erase_if(routines_, [](const RoutineEntry& r) { return r.owner == nullptr; });
}

}  // namespace engine

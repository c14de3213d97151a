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
    std::uint32_t slot = 0;
    if (!freeTimerSlots_.empty()) {
        slot = freeTimerSlots_.back();
        freeTimerSlots_.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(timers_.size());
        timers_.emplace_back();
    }
    Timer& t = timers_[slot];
    t.owner = &owner;
    t.name = std::move(name);
    t.period = period;
    t.repeating = repeating;
    t.seq = ++timerSeq_;
    t.fn = std::move(fn);
    t.lastFrame = -1;
    t.runsInFrame = 0;
    const bool callNow = repeating && delay <= 0.0;
    if (callNow) {
        t.lastFrame = frameCount_;
        t.runsInFrame = 1;
    }
    ++liveTimers_;
    timerQueue_.Push({time_ + (callNow ? period : delay), t.seq, slot});
    // The timer is registered first, so the call sees IsInvoking and may cancel it.
    if (callNow) CallTimer(slot);
}

void Engine::CallTimer(std::uint32_t slot) {
    // The call may cancel its own timer, or make timers that grow the slots.
    const std::uint64_t seq = timers_[slot].seq;
    std::function<void()> fn = std::move(timers_[slot].fn);
    CallGuarded([&] { fn(); });
    if (slot >= timers_.size()) return;  // the timers were cleared meanwhile
    Timer& t = timers_[slot];
    if (t.owner != nullptr && t.seq == seq) t.fn = std::move(fn);
}

void Engine::FreeTimer(std::uint32_t slot) {
    Timer& t = timers_[slot];
    if (t.owner == nullptr) return;
    t.owner = nullptr;
    t.name.clear();
    t.fn = nullptr;
    freeTimerSlots_.push_back(slot);
    --liveTimers_;
}

bool Engine::TimerKeyLive(const TimerQueue::Key& k) const {
    if (k.slot >= timers_.size()) return false;
    const Timer& t = timers_[k.slot];
    return t.owner != nullptr && t.seq == k.seq;
}

void Engine::CompactTimerQueue() {
    // Cancelled timers leave their keys behind; drop them before they pile up.
    if (timerQueue_.size() <= 2 * liveTimers_ + 64) return;
    timerQueue_.RemoveIf([this](const TimerQueue::Key& k) { return !TimerKeyLive(k); });
}

void Engine::ClearTimers() {
    timers_.clear();
    freeTimerSlots_.clear();
    timerQueue_.Clear();
    timerDeferred_.clear();
    liveTimers_ = 0;
}

void Engine::CancelTimers(const Component& owner, std::string_view name, bool all) {
    if (liveTimers_ == 0) return;
    for (std::uint32_t i = 0; i < timers_.size(); ++i) {
        const Timer& t = timers_[i];
        if (t.owner == &owner && (all || t.name == name)) FreeTimer(i);
    }
    CompactTimerQueue();
}

bool Engine::HasTimer(const Component& owner, std::string_view name, bool all) const {
    return std::any_of(timers_.begin(), timers_.end(),
                       [&](const Timer& t) { return t.owner == &owner && (all || t.name == name); });
}

void Engine::RunTimers() {
    // Timers added while this phase runs wait for the next frame's phase.
    const std::uint64_t limit = timerSeq_;
    const double now = time_ + kTimeSlack;
    timerDeferred_.clear();
    while (!timerQueue_.empty() && timerQueue_.firstDue() <= now) {
        TimerQueue::Batch batch = timerQueue_.TakeFirst();
        for (const TimerQueue::Key& key : batch) RunDueTimer(key, limit);
        timerQueue_.Recycle(std::move(batch));
    }
    for (const TimerQueue::Key& k : timerDeferred_) timerQueue_.Push(k);
    timerDeferred_.clear();
    CompactTimerQueue();
}

void Engine::RunDueTimer(const TimerQueue::Key& key, std::uint64_t limit) {
    if (!TimerKeyLive(key)) return;
    Timer& t = timers_[key.slot];
    const bool spent =
        t.lastFrame == frameCount_ && (t.runsInFrame >= kMaxRunsPerFrame || (t.repeating && t.period <= 0.0));
    if (t.seq > limit || spent) {
        timerDeferred_.push_back(key);
        return;
    }
    if (t.lastFrame != frameCount_) t.runsInFrame = 0;
    t.lastFrame = frameCount_;
    ++t.runsInFrame;
    if (t.repeating) {
        double due = t.period > 0.0 ? key.due + t.period : time_;
        if (t.runsInFrame >= kMaxRunsPerFrame) due = time_ + t.period;
        timerQueue_.Push({due, key.seq, key.slot});
        CallTimer(key.slot);
    } else {
        std::function<void()> fn = std::move(t.fn);
        FreeTimer(key.slot);
        CallGuarded([&] { fn(); });
    }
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

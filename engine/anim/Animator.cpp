/*
 * Runs an object's animation state machine. Game code sets parameters; each Tick advances the clip
 * times, fires clip events, finishes or starts a blend by testing the controller's transitions,
 * and then updates the state behaviours. current_ is the playing state and next_ the blend's
 * target, with -1 for none. Behaviours and event receivers may destroy the animator, swap its
 * controller or change its state, so state fields are set before such calls and checked again
 * after them. Awake loads the controller, and OnEnable and OnDisable join and leave the
 * AnimatorSystem.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimatorSystem.h"
#include "engine/anim/StateMachineBehaviourRegistry.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/platform/Log.h"

namespace engine {
namespace {
constexpr float kTransitionSlack = 1e-5f;
}  // namespace

Animator::~Animator() {
    if (system_ != nullptr) system_->Remove(*this);
}

// Replaces the whole machine: parameters return to their defaults and no state is current until
// the next Tick enters the default one. The state being dropped gets no OnStateExit. With null,
// Tick does nothing.
void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    controller_ = std::move(controller);
    poses_.Clear();
    params_.clear();
    behaviours_.clear();
    current_ = -1;
    next_ = -1;
    time_ = 0.0f;
    if (controller_ == nullptr) return;
    for (const auto& p : controller_->parameters()) {
        Value v;
        v.type = p.type;
        v.f = p.defaultFloat;
        v.i = p.defaultInt;
        v.b = p.defaultBool;
        params_.emplace(p.name, v);
    }
    for (const auto& state : controller_->states()) {
        // Each state gets a list, even an empty one, because EachBehaviour finds it by state
        // number.
        auto& list = behaviours_.emplace_back();
        for (const auto& spec : state.behaviours) {
            std::string error;
            auto b = StateMachineBehaviourRegistry::Create(spec.type, spec.fields, &error);
            if (!error.empty()) {
                Log::Error("animator " + controller_->name() + ", state " + state.name + ": " + error);
            }
            if (b != nullptr) list.push_back(std::move(b));
        }
    }
}

const Animator::Value* Animator::Find(std::string_view name) const {
    const auto it = params_.find(name);
    return it != params_.end() ? &it->second : nullptr;
}

// Gives the parameter to write, creating it when the controller declares none, so that a set value
// can still be read back. The warning comes once per name, and warned_ is kept across controller
// changes. An existing parameter keeps its type whichever setter is used.
Animator::Value& Animator::Slot(std::string_view name, AnimatorParameterType type) {
    auto it = params_.find(name);
    if (it == params_.end()) {
        if (std::find(warned_.begin(), warned_.end(), name) == warned_.end()) {
            warned_.emplace_back(name);
            Log::Warning("Animator on " + this->name() + " has no parameter " + std::string(name));
        }
        Value v;
        v.type = type;
        it = params_.emplace(std::string(name), v).first;
    }
    return it->second;
}

void Animator::SetInteger(std::string_view n, int value) {
    Slot(n, AnimatorParameterType::Int).i = value;
}
void Animator::SetBool(std::string_view n, bool value) {
    Slot(n, AnimatorParameterType::Bool).b = value;
}
void Animator::SetFloat(std::string_view n, float value) {
    Slot(n, AnimatorParameterType::Float).f = value;
}
void Animator::SetTrigger(std::string_view n) {
    Slot(n, AnimatorParameterType::Trigger).b = true;
}
void Animator::ResetTrigger(std::string_view n) {
    Slot(n, AnimatorParameterType::Trigger).b = false;
}

int Animator::GetInteger(std::string_view n) const {
    const Value* v = Find(n);
    return v != nullptr ? v->i : 0;
}
bool Animator::GetBool(std::string_view n) const {
    const Value* v = Find(n);
    return v != nullptr && v->b;
}
float Animator::GetFloat(std::string_view n) const {
    const Value* v = Find(n);
    return v != nullptr ? v->f : 0.0f;
}

AnimatorStateInfo Animator::Info(int state, float time) const {
    AnimatorStateInfo info;
    if (controller_ == nullptr || state < 0) return info;
    const AnimatorStateDef& def = controller_->states()[static_cast<std::size_t>(state)];
    info.name = def.name;
    info.index = state;
    info.length = def.length;
    info.loop = def.loop;
    // Whole plays are counted, not wrapped: 3 s into a 2 s clip gives 1.5, one full play and a
    // half.
    info.normalizedTime = time / def.length;
    return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo() const {
    return Info(current_, time_);
}
AnimatorStateInfo Animator::GetNextAnimatorStateInfo() const {
    return Info(next_, nextTime_);
}

// Calls fn for a state's behaviours and returns false only when the animator was destroyed
// meanwhile. True does not promise that all of them ran: a controller swap can end the loop early.
// The list is looked up again on each round because a swap rebuilds behaviours_.
template <class Fn>
bool Animator::EachBehaviour(int state, Fn&& fn) {
    const Handle<Animator> self(this);
    if (state < 0 || static_cast<std::size_t>(state) >= behaviours_.size()) return true;
    for (std::size_t i = 0; i < behaviours_[static_cast<std::size_t>(state)].size(); ++i) {
        StateMachineBehaviour* b = behaviours_[static_cast<std::size_t>(state)][i].get();
        Engine::Guarded([&] { fn(*b); });
        // A callback may destroy the animator or swap its controller.
        if (!self || static_cast<std::size_t>(state) >= behaviours_.size()) return static_cast<bool>(self);
    }
    return true;
}

void Animator::Enter(int state) {
    const AnimatorStateInfo info = Info(state, 0.0f);
    if (EachBehaviour(state, [&](StateMachineBehaviour& b) { b.OnStateEnter(*this, info); })) {
        // Tick leaves out the start of its range, so events placed at time 0 must be fired here,
        // on entry.
        FireEvents(state, 0.0f, 0.0f, true);
    }
}

// Fires the events between two normalised times. The start is left out unless inclusive is set, so
// an event on the border of two frames fires once. A range that runs backwards fires nothing.
// False means that a receiver destroyed the animator.
bool Animator::FireEvents(int state, float from, float to, bool inclusive) {
    if (controller_ == nullptr || state < 0 || to < from) return true;
    const auto keep = controller_;  // a receiver may swap the controller
    const AnimatorStateDef& def = keep->states()[static_cast<std::size_t>(state)];
    if (def.events.empty()) return true;
    const Handle<Animator> self(this);
    // A looping clip passes each event once per play; a one-shot only once.
    const float firstPlay = def.loop ? std::floor(from) : 0.0f;
    const float lastPlay = def.loop ? std::floor(to) : 0.0f;
    // A loop going from 0.9 to 2.1 checks plays 0, 1 and 2; an event at 0.5 then fires once, at
    // 1.5, as 0.5 is too early and 2.5 too late.
    for (float play = firstPlay; play <= lastPlay; play += 1.0f) {
        for (const AnimationEvent& e : def.events) {
            const float at = play + e.time;
            const bool after = inclusive ? at >= from : at > from;
            if (!after || at > to) continue;
            // Receivers are collected as handles before the first call, since a call may change
            // the object's components; one destroyed in the meantime is skipped.
            std::vector<Handle<Component>> targets;
            for (const auto& c : gameObject().components()) {
                if (dynamic_cast<AnimationEventReceiver*>(c.get()) != nullptr) targets.emplace_back(c.get());
            }
            for (auto& h : targets) {
                auto* r = dynamic_cast<AnimationEventReceiver*>(h.Get());
                if (r != nullptr) Engine::Guarded([&] { r->OnAnimationEvent(*this, e); });
                if (!self) return false;
            }
        }
    }
    return true;
}

void Animator::Exit(int state, float time) {
    const AnimatorStateInfo info = Info(state, time);
    EachBehaviour(state, [&](StateMachineBehaviour& b) { b.OnStateExit(*this, info); });
}

// Every condition must hold, and a parameter that does not exist fails the transition. With no
// conditions, only the exit time decides.
bool Animator::Holds(const AnimatorTransition& t, int state, float time) const {
    // The time is not wrapped, so a looping clip at 1.2 still passes an exit time of 0.75.
    if (t.hasExitTime && Info(state, time).normalizedTime < t.exitTime) return false;
    for (const auto& c : t.conditions) {
        const Value* v = Find(c.parameter);
        if (v == nullptr) return false;
        const float number = v->type == AnimatorParameterType::Float ? v->f : static_cast<float>(v->i);
        bool ok = false;
        switch (c.mode) {
            case AnimatorConditionMode::If:
                ok = v->b;
                break;
            case AnimatorConditionMode::IfNot:
                ok = !v->b;
                break;
            case AnimatorConditionMode::Greater:
                ok = number > c.threshold;
                break;
            case AnimatorConditionMode::Less:
                ok = number < c.threshold;
                break;
            case AnimatorConditionMode::Equals:
                // The threshold is stored as a float and cut to a whole number: 2.0 tests for 2.
                ok = v->i == static_cast<int>(c.threshold);
                break;
            case AnimatorConditionMode::NotEqual:
                ok = v->i != static_cast<int>(c.threshold);
                break;
        }
        if (!ok) return false;
    }
    return true;
}

// Returns the index of the transition to take, or -1. The first pass looks at transitions from any
// state (from below 0), so these win over the state's own in the second; within a pass the
// controller's order decides. A controller must be set.
int Animator::Choose(int state, float time) const {
    const auto& list = controller_->transitions();
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            const AnimatorTransition& t = list[i];
            const bool any = t.from < 0;
            if (any != (pass == 0)) continue;
            if (!any && t.from != state) continue;
            if (any && t.to == state && !t.canTransitionToSelf) continue;
            if (Holds(t, state, time)) return static_cast<int>(i);
        }
    }
    return -1;
}

// Clears only the triggers that the taken transition tested; others stay set and can start a later
// one.
void Animator::Consume(const AnimatorTransition& t) {
    for (const auto& c : t.conditions) {
        auto it = params_.find(c.parameter);
        if (it != params_.end() && it->second.type == AnimatorParameterType::Trigger) it->second.b = false;
    }
}

void Animator::BeginPoses(int state, float duration) {
    if (controller_ == nullptr || state < 0) return;
    const auto& poses = controller_->states()[static_cast<std::size_t>(state)].poses;
    poses_.Begin(transform(), poses, duration);
}

// Without a duration the switch happens at once; otherwise the target runs beside the source as
// next_. Callers hold the controller, so t stays valid even if a callback swaps it.
void Animator::StartTransition(const AnimatorTransition& t) {
    Consume(t);
    const Handle<Animator> self(this);
    BeginPoses(t.to, t.duration);
    if (t.duration <= 0.0f) {
        const int from = current_;
        const float fromTime = time_;
        current_ = t.to;
        time_ = 0.0f;
        Exit(from, fromTime);
        // The exit callback may have moved on to another state, which must not be followed by
        // entering this one.
        if (self && current_ == t.to) Enter(current_);
        return;
    }
    // The source stays current during the blend and is not exited yet, though the target is
    // entered now.
    next_ = t.to;
    nextTime_ = 0.0f;
    transitionLeft_ = t.duration;
    interruptible_ = t.interruptible;
    Enter(next_);
}

// If A is blending into B and a transition from B to C holds, A exits, B becomes current at its
// present time without a second enter, and the blend to C starts.
bool Animator::Interrupt() {
    // The target takes over where it stands; the source leaves at once.
    const int t = Choose(next_, nextTime_);
    if (t < 0) return false;
    const AnimatorTransition& chosen = controller_->transitions()[static_cast<std::size_t>(t)];
    const int from = current_;
    const float fromTime = time_;
    current_ = next_;
    time_ = nextTime_;
    next_ = -1;
    const Handle<Animator> self(this);
    const auto keep = controller_;
    Exit(from, fromTime);
    // If the exit callback swapped the controller or began another blend, the chosen transition is
    // dropped.
    if (!self || controller_ != keep || next_ >= 0) return true;
    StartTransition(chosen);
    return true;
}

void Animator::Tick(float dt) {
    if (controller_ == nullptr) return;
    const Handle<Animator> self(this);
    // Callbacks may destroy the animator or give it another controller;
    // either ends this update.
    const auto keep = controller_;
    const auto gone = [&] { return !self || controller_ != keep; };
    const auto& states = keep->states();
    const auto rate = [&](int s) { return speed * states[static_cast<std::size_t>(s)].speed; };
    poses_.Advance(dt);
    // The first update with a controller enters the default state at time 0 and does not apply dt,
    // but transitions are already tested below.
    if (current_ < 0) {
        current_ = controller_->defaultState();
        time_ = 0.0f;
        BeginPoses(current_, 0.0f);
        Enter(current_);
    } else {
        const float before = time_;
        time_ += dt * rate(current_);
        const float length = states[static_cast<std::size_t>(current_)].length;
        if (!FireEvents(current_, before / length, time_ / length, false) || gone()) return;
        if (next_ >= 0) {
            const float nextBefore = nextTime_;
            nextTime_ += dt * rate(next_);
            const float nextLength = states[static_cast<std::size_t>(next_)].length;
            if (!FireEvents(next_, nextBefore / nextLength, nextTime_ / nextLength, false) || gone()) return;
            // The blend runs on plain dt, while clip times are scaled: at speed 2 and state speed
            // 1, a 0.1 s frame moves the clip by 0.2 s and the blend by 0.1 s.
            transitionLeft_ -= dt;
            // Slack for float steps: 0.2 s in four 0.05 s frames ends in the fourth.
            if (next_ >= 0 && transitionLeft_ <= kTransitionSlack) {
                // The target was entered when the blend began, so it only takes over with its time
                // kept, and the source exits.
                const int from = current_;
                const float fromTime = time_;
                current_ = next_;
                time_ = nextTime_;
                next_ = -1;
                Exit(from, fromTime);
            }
        }
    }
    if (gone() || current_ < 0) return;
    if (next_ < 0) {
        // At most one transition is chosen per update, and a target started here gets its first
        // time in the next one.
        const int t = Choose(current_, time_);
        if (t >= 0) StartTransition(keep->transitions()[static_cast<std::size_t>(t)]);
    } else if (interruptible_) {
        Interrupt();
    }
    if (gone() || current_ < 0) return;
    const AnimatorStateInfo now = Info(current_, time_);
    const int following = next_;
    if (!EachBehaviour(current_, [&](StateMachineBehaviour& b) { b.OnStateUpdate(*this, now); })) return;
    // An update callback may have ended or replaced the blend; the target is updated only if it is
    // still the same one.
    if (following >= 0 && following == next_) {
        const AnimatorStateInfo target = Info(next_, nextTime_);
        EachBehaviour(next_, [&](StateMachineBehaviour& b) { b.OnStateUpdate(*this, target); });
    }
}

// Switches at once without a blend; playing the current state restarts it, with exit and enter.
// During a blend the target exits first, then the source. True means the state was found, even if
// a callback has since moved elsewhere.
bool Animator::Play(std::string_view state) {
    const int s = controller_ != nullptr ? controller_->FindState(state) : -1;
    if (s < 0) {
        Log::Warning("Animator on " + name() + " has no state " + std::string(state));
        return false;
    }
    const Handle<Animator> self(this);
    if (next_ >= 0) {
        const int target = next_;
        // Cleared before the exit call, so that a callback calling Play does not exit the same
        // target again.
        next_ = -1;
        Exit(target, nextTime_);
        if (!self) return true;
    }
    const int from = current_;
    const float fromTime = time_;
    current_ = s;
    time_ = 0.0f;
    BeginPoses(s, 0.0f);
    if (from >= 0) Exit(from, fromTime);
    if (self && current_ == s) Enter(s);
    return true;
}

// A controller set from code before this point wins over the path. A failed load is logged and
// leaves the animator without one.
void Animator::Awake() {
    if (controller_ == nullptr && !controllerPath_.empty()) {
        auto c = Resources::Load<AnimatorController>(controllerPath_);
        if (c == nullptr) Log::Error("missing animator controller: " + controllerPath_);
        SetController(std::move(c));
    }
}

void Animator::OnEnable() {
    if (Engine* e = Engine::Current()) AnimatorSystem::Install(*e).Add(*this);
}

// The state is kept while disabled; updates simply pause.
void Animator::OnDisable() {
    if (system_ != nullptr) system_->Remove(*this);
}

void Animator::Register() {
    // The "controller" field binds only the path; Awake does the loading.
    ComponentRegistry::Register<Animator>("Animator", [](FieldBinder<Animator>& b) {
        b.Field("controller", &Animator::controllerPath_).Field("speed", &Animator::speed);
    });
}

}  // namespace engine

/*
 * Gives components their access to the object they sit on and to the engine's timers and routines.
 * Nothing is scheduled here: each request goes to the current engine with this component as its
 * owner, and without an engine it is dropped, with queries answering false.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {

Component::Component() = default;
Component::~Component() = default;

// The object pointer is followed unchecked, so this and the accessors below cannot be used in a
// component's constructor, before it is attached.
Transform& Component::transform() const {
    return gameObject_->transform();
}
const std::string& Component::name() const {
    return gameObject_->name();
}
const std::string& Component::tag() const {
    return gameObject_->tag();
}
bool Component::CompareTag(std::string_view t) const {
    return gameObject_->CompareTag(t);
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Before attachment only the flag changes, as there is no object whose state could make the
    // component live.
    if (Engine* e = Engine::Current(); e != nullptr && gameObject_ != nullptr) e->RefreshLive(*this);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && gameObject_->activeInHierarchy();
}

void Component::Invoke(std::string name, float delay, std::function<void()> fn) {
    // The zero period and false mark a single call; InvokeRepeating passes its own period and
    // true.
    if (Engine* e = Engine::Current()) e->AddTimer(*this, std::move(name), delay, 0.0, false, std::move(fn));
}

void Component::InvokeRepeating(std::string name, float firstDelay, float period, std::function<void()> fn) {
    if (Engine* e = Engine::Current())
        e->AddTimer(*this, std::move(name), firstDelay, period, true, std::move(fn));
}

void Component::CancelInvoke(std::string_view name) {
    if (Engine* e = Engine::Current()) e->CancelTimers(*this, name, false);
}

void Component::CancelInvoke() {
    // The final true selects all of this component's timers, so the name is left empty.
    if (Engine* e = Engine::Current()) e->CancelTimers(*this, {}, true);
}

bool Component::IsInvoking(std::string_view name) const {
    const Engine* e = Engine::Current();
    return e != nullptr && e->HasTimer(*this, name, false);
}

bool Component::IsInvoking() const {
    const Engine* e = Engine::Current();
    return e != nullptr && e->HasTimer(*this, {}, true);
}

RoutineId Component::StartCoroutine(Routine routine) {
    Engine* e = Engine::Current();
    // 0 also comes back when no engine exists, in which case the routine never starts.
    return e != nullptr ? e->StartRoutine(*this, std::move(routine)) : 0;
}

void Component::StopCoroutine(RoutineId id) {
    if (Engine* e = Engine::Current()) e->StopRoutine(*this, id);
}

void Component::StopAllCoroutines() {
    if (Engine* e = Engine::Current()) e->StopRoutines(*this);
}

}  // namespace engine

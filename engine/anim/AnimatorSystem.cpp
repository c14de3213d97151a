#include "engine/anim/AnimatorSystem.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"

namespace engine {

AnimatorSystem::~AnimatorSystem() {
    for (Animator* a : animators_) a->system_ = nullptr;
}

AnimatorSystem& AnimatorSystem::Install(Engine& engine) {
    if (auto* s = engine.GetModule<AnimatorSystem>()) return *s;
    AnimatorController::RegisterLoader();
    Animator::Register();
    return engine.AddModule<AnimatorSystem>();
}

void AnimatorSystem::Add(Animator& a) {
    if (a.system_ == this) return;
    a.system_ = this;
    animators_.push_back(&a);
}

void AnimatorSystem::Remove(Animator& a) {
    if (a.system_ != this) return;
    a.system_ = nullptr;
    std::erase(animators_, &a);
}

void AnimatorSystem::OnAnimate(float dt) {
    // Callbacks may add or remove animators: work from handles.
    std::vector<Handle<Animator>> list(animators_.begin(), animators_.end());
    for (auto& h : list) {
        Animator* a = h.Get();
        // One made during this frame ticks from the next, after its object's Starts.
        if (a != nullptr && a->system_ == this && a->started()) a->Tick(dt);
    }
}

}  // namespace engine

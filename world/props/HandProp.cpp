/*
 * Registers the in-hand components and runs a blade's trail and sound. Start, EffectInUse and
 * StopEffect each go through FindParts, so whichever runs first does the search. A blade lacking
 * either part still works with the other.
 */
#include "world/props/HandProp.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/render/TrailRenderer.h"
#include "world/props/HandPropSword.h"

void HandProp::RegisterType() {
    engine::ComponentRegistry::Register<HandProp>("HandProp");
}

void HandPropSword::FindParts() {
    if (found) return;
    // Set even when a part is missing, so the search is not repeated. It also keeps a late Start
    // from hiding a trail that EffectInUse has already shown.
    found = true;
    if (auto* trail = GetComponentInChildren<engine::TrailRenderer>(true)) {
        TrailObj = &trail->gameObject();
        TrailObj->SetActive(false);
    }
    attackSound = GetComponent<engine::AudioSource>();
}

void HandPropSword::Start() {
    FindParts();
}

void HandPropSword::EffectInUse() {
    // An attack may begin in the frame the model was made, before its Start.
    FindParts();
    if (auto* trail = TrailObj.Get()) trail->SetActive(true);
    if (auto* sound = attackSound.Get()) sound->Play();
}

void HandPropSword::StopEffect() {
    FindParts();
    if (auto* trail = TrailObj.Get()) trail->SetActive(false);
}

bool HandPropSword::TrailShown() const {
    const auto* trail = TrailObj.Get();
    return trail != nullptr && trail->activeSelf();
}

void HandPropSword::RegisterType() {
    engine::ComponentRegistry::Register<HandPropSword>("HandPropSword");
}

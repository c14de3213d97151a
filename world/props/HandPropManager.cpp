/*
 * Puts a model into the role's hand slot and holds back changes during an attack. SetHandProp and
 * ClearCurrentHandProp act at once outside an attack; during one they only mark the current model,
 * and SetHandProp also stores the next template. DestroySignHandProp then carries out the marked
 * change, so it has to be called once the clip is over.
 */
#include "world/props/HandPropManager.h"

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/platform/Log.h"
#include "world/actors/Role.h"
#include "world/props/HandProp.h"

HandPropManager::HandPropManager(Role& o) : owner(&o) {
    weaponTransform = o.transform().Find(kHandSlot);
    if (!weaponTransform) engine::Log::Error(std::string("role template without ") + kHandSlot);
}

bool HandPropManager::Attacking() const {
    const RoleState* state = owner->AnimeState();
    return state != nullptr && state->CurState() == ERoleAnimeState::Attack;
}

// A null template empties the hand, because CreateHandProp makes nothing from it. An empty hand is
// filled at once even during an attack, as there is no model in use to wait for.
void HandPropManager::SetHandProp(TemplatePtr tmpl) {
    if (HasHandProp() && Attacking()) {
        signDeleteProp = currentHandProp;
        nextHandPropPrefab = std::move(tmpl);
        return;
    }
    // This choice replaces a swap still waiting for an attack clip that ended without it.
    nextHandPropPrefab = nullptr;
    signDeleteProp = nullptr;
    if (auto* current = currentHandProp.Get()) engine::Object::Destroy(*current);
    // Cleared before creation, since CreateHandProp sets the handle only on success; a failure
    // leaves the hand empty.
    currentHandProp = nullptr;
    CreateHandProp(tmpl);
}

void HandPropManager::CreateHandProp(const TemplatePtr& tmpl) {
    engine::Transform* slot = weaponTransform.Get();
    if (!tmpl || slot == nullptr) return;
    engine::GameObject* model = engine::Object::Instantiate(*tmpl, slot);
    if (model == nullptr) return;
    model->transform().SetLocalScale(tmpl->worldScale());
    model->transform().SetLocalPosition(engine::Vector3(0.0f));
    model->transform().SetLocalRotation(engine::Quaternion(1, 0, 0, 0));
    currentHandProp = model;
}

void HandPropManager::ClearCurrentHandProp() {
    engine::GameObject* current = currentHandProp.Get();
    if (current == nullptr) return;
    if (Attacking()) {
        signDeleteProp = currentHandProp;
        return;
    }
    engine::Object::Destroy(*current);
    currentHandProp = nullptr;
}

void HandPropManager::DestroySignHandProp() {
    engine::GameObject* marked = signDeleteProp.Get();
    // A mark counts only while it names the model still in hand, so one left from an earlier model
    // cannot remove its successor.
    if (marked == nullptr || marked != currentHandProp.Get()) return;
    engine::Object::Destroy(*marked);
    currentHandProp = nullptr;
    signDeleteProp = nullptr;
    if (nextHandPropPrefab) {
        CreateHandProp(nextHandPropPrefab);
        nextHandPropPrefab = nullptr;
    }
}

HandProp* HandPropManager::CurrentHandPropComp() const {
    engine::GameObject* current = currentHandProp.Get();
    return current ? current->GetComponent<HandProp>() : nullptr;
}

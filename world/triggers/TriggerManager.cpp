/*
 * Keeps two separate id tables, one for plates and one for traps, so the same number may appear in
 * both. Plates are fixed at construction, while traps come and go through AddPropTrigger and
 * RemovePropTrigger. Both hold handles, so a lookup can give null for an id that still has an
 * entry.
 */
#include "world/triggers/TriggerManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/platform/Log.h"
#include "world/triggers/PropTrigger.h"
#include "world/triggers/ReadyTrigger.h"

TriggerManager::TriggerManager(TriggerMap triggers) : triggerDict(std::move(triggers)) {}

Trigger* TriggerManager::GetTrigger(std::int32_t id) const {
    const auto it = triggerDict.find(id);
    return it == triggerDict.end() ? nullptr : it->second.Get();
}

PropTrigger* TriggerManager::GetPropTrigger(std::int32_t id) const {
    const auto it = propTriggerDict.find(id);
    return it == propTriggerDict.end() ? nullptr : it->second.Get();
}

bool TriggerManager::AddPropTrigger(PropTrigger& pTrg) {
    const PropTrigger* held = GetPropTrigger(pTrg.ID);
    // Adding the same trap twice succeeds; without this check it would be destroyed as its own
    // duplicate.
    if (held == &pTrg) return true;
    if (held != nullptr) {
        // Left alive it would answer to the other trap's id and never go.
        engine::Log::Warning("prop trap id already registered: " + std::to_string(pTrg.ID) +
                             ", copy removed: " + pTrg.gameObject().name());
        engine::Object::Destroy(pTrg.gameObject());
        return false;
    }
    // Assignment also overwrites an entry whose handle has gone empty, so such an id can be used
    // again.
    propTriggerDict[pTrg.ID] = engine::Handle<PropTrigger>(&pTrg);
    return true;
}

void TriggerManager::RemovePropTrigger(std::int32_t id) {
    const auto it = propTriggerDict.find(id);
    if (it == propTriggerDict.end()) return;
    if (PropTrigger* trap = it->second.Get()) engine::Object::Destroy(trap->gameObject());
    propTriggerDict.erase(it);
}

void TriggerManager::EnableReadyTrigger(bool b) {
    for (const auto& [id, h] : triggerDict) {
        // The cast gives null both for other kinds of plate and for an empty handle, so both are
        // skipped.
        if (auto* ready = dynamic_cast<ReadyTrigger*>(h.Get())) ready->gameObject().SetActive(b);
    }
}

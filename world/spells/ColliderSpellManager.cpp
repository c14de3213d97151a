/*
 * Tracks ground spells through handles, so an entry can outlast its object. Ending a spell by id
 * plays its explosion, while a spell replaced in AddSpell is destroyed without one.
 */
#include "world/spells/ColliderSpellManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "world/spells/ColliderSpell.h"

// Null means either an unknown id or a handle that no longer resolves.
ColliderSpell* ColliderSpellManager::GetSpell(std::int32_t id) const {
    const auto it = colliderSpellDict.find(id);
    return it == colliderSpellDict.end() ? nullptr : it->second.Get();
}

void ColliderSpellManager::AddSpell(std::int32_t id, ColliderSpell& spell) {
    // An older spell left under this id could never be ended by any event.
    if (ColliderSpell* old = GetSpell(id); old != nullptr && old != &spell)
        engine::Object::Destroy(old->gameObject());
    colliderSpellDict[id] = engine::Handle<ColliderSpell>(spell);
}

void ColliderSpellManager::DestroySpell(std::int32_t id) {
    const auto it = colliderSpellDict.find(id);
    if (it == colliderSpellDict.end()) return;
    ColliderSpell* spell = it->second.Get();
    // The entry goes first, so the map no longer holds the spell when Explosion destroys its
    // object.
    colliderSpellDict.erase(it);
    if (spell != nullptr) spell->Explosion();
}

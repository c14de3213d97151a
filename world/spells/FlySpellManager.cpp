/*
 * Keeps flying spells by the id that FlySpell::Init gave them. Unlike the ground spells, a live
 * entry wins over a newcomer, and Destroy removes the object without any explosion.
 */
#include "world/spells/FlySpellManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/platform/Log.h"
#include "world/spells/FlySpell.h"

FlySpell* FlySpellManager::GetSpell(std::int32_t Id) const {
    const auto it = flySpellDict.find(Id);
    return it == flySpellDict.end() ? nullptr : it->second.Get();
}

bool FlySpellManager::Add(FlySpell& spell) {
    // Only a spell that still resolves blocks the id; a stale entry is overwritten below.
    if (GetSpell(spell.Id) != nullptr) {
        engine::Log::Error("fly spell id in use: " + std::to_string(spell.Id));
        engine::Object::Destroy(spell.gameObject());
        return false;
    }
    flySpellDict[spell.Id] = engine::Handle<FlySpell>(spell);
    return true;
}

void FlySpellManager::Destroy(std::int32_t Id) {
    const auto it = flySpellDict.find(Id);
    if (it == flySpellDict.end()) return;
    if (FlySpell* spell = it->second.Get()) engine::Object::Destroy(spell->gameObject());
    flySpellDict.erase(it);
}

#pragma once

#include <cstdint>
#include <map>

#include "engine/core/Handle.h"

class ColliderSpell;

// The match's ground spells by id; a newer spell under an id replaces the
// older, whose object goes with it.
class ColliderSpellManager {
  public:
    void AddSpell(std::int32_t id, ColliderSpell& spell);
    void DestroySpell(std::int32_t id);
    ColliderSpell* GetSpell(std::int32_t id) const;
    std::size_t Count() const { return colliderSpellDict.size(); }

  private:
    std::map<std::int32_t, engine::Handle<ColliderSpell>> colliderSpellDict;
};

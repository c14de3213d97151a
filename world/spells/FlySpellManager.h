#pragma once

#include <cstdint>
#include <map>

#include "engine/core/Handle.h"

class FlySpell;

// The match's flying spells by id; the first under an id stays.
class FlySpellManager {
  public:
    FlySpell* GetSpell(std::int32_t Id) const;
    // False when the id is taken; the newcomer's object is removed, since no
    // event could ever reach it.
    bool Add(FlySpell& spell);
    void Destroy(std::int32_t Id);
    std::size_t Count() const { return flySpellDict.size(); }

  private:
    std::map<std::int32_t, engine::Handle<FlySpell>> flySpellDict;
};

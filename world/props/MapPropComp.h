#pragma once

#include <cstdint>
#include <map>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "protocol/protoPB.pb.h"

// The props and materials lying on the map, by the server's id (one id
// space for both). The first object registered under an id stays.
class MapPropComp {
  public:
    void SpawnProp(const protoPB::MapProp& mapProp);
    void SpawnMaterial(const protoPB::MapMaterial& mm);
    void AddProp(std::int32_t id, engine::GameObject& propObj);
    engine::GameObject* GetProp(std::int32_t id) const;
    bool RemoveProp(std::int32_t id);
    std::size_t Count() const { return propDic.size(); }

  private:
    // The copy placed on its collider's half height and registered; false
    // (copy removed) for a template without a collider or a Target.
    bool Place(engine::GameObject& copy, const engine::Template& tmpl, const protoPB::Vector& at,
               std::int32_t id, std::int32_t count);

    std::map<std::int32_t, engine::Handle<engine::GameObject>> propDic;
};

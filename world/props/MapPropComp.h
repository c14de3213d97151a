#pragma once

#include <cstdint>
#include <map>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "protocol/protoPB.pb.h"

// The props and materials lying on the map, by the server's id (one id
// space for both). The first object registered under an id stays; a
// destroyed one counts as absent.
class MapPropComp {
  public:
    void SpawnProp(const protoPB::MapProp& mapProp);
    void SpawnMaterial(const protoPB::MapMaterial& mm);
    // Registers an object carrying a Prop or a PropMaterial. A copy whose id
    // is taken is destroyed with a warning, so no prop lies on the map that
    // can never be picked up. False when refused.
    bool AddProp(std::int32_t id, engine::GameObject& propObj);
    engine::GameObject* GetProp(std::int32_t id) const;
    bool RemoveProp(std::int32_t id);
    std::size_t Count() const { return propDic.size(); }

  private:
    // Places the copy on its collider's half height, scales it as its
    // template, sets the id and count on its Target kind T and registers it.
    template <class T>
    T* Place(const engine::Template& tmpl, const protoPB::Vector& at, std::int32_t id, std::int32_t count);

    std::map<std::int32_t, engine::Handle<engine::GameObject>> propDic;
};

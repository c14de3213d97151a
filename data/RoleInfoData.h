#pragma once

#include <cstdint>

#include "protocol/OrderedMaps.h"
#include "protocol/protoPB.pb.h"

// The client's copy of the logged-in player's profile. The server owns the
// real one; this copy follows its replies and the match and is never sent
// back. The bag is parsed once into maps that keep the server's key order;
// RoleData.Bag itself is kept as received and never re-encoded.
class RoleInfoData {
  public:
    using PropMap = InsertionOrderedMap<std::int32_t, protoPB::PropItem>;
    using MaterialMap = InsertionOrderedMap<std::int32_t, protoPB::PropMaterialItem>;

    // Throws ProtocolError when RoleData.Bag does not parse as a BagData.
    explicit RoleInfoData(protoPB::RoleData roleData);

    std::int32_t Level() const { return roleInfos.level(); }
    void SetLevel(std::int32_t v) { roleInfos.set_level(v); }
    std::int32_t Coin() const { return roleInfos.coin(); }
    void SetCoin(std::int32_t v) { roleInfos.set_coin(v); }
    std::int32_t Cube() const { return roleInfos.cube(); }
    std::int32_t Exp() const { return roleInfos.exp(); }
    void SetExp(std::int32_t v) { roleInfos.set_exp(v); }
    std::int32_t Blood() const { return roleInfos.blood(); }
    void SetBlood(std::int32_t v) { roleInfos.set_blood(v); }

    // The live bag, in the order keys were first added.
    const PropMap& Props() const { return bagInfos.Props; }
    const MaterialMap& Materials() const { return bagInfos.Materials; }
    const protoPB::RoleData& RoleInfos() const { return roleInfos; }

    // Counts are taken as given, zero and negative included.
    void AddProp(std::int32_t type, std::int32_t count);
    void AddMaterial(std::int32_t type, std::int32_t count);
    // An entry whose count drops to 0 or below is removed.
    void SubProp(std::int32_t type, std::int32_t count);
    void SubMaterial(std::int32_t type, std::int32_t count);
    // Coin may become negative.
    void CostCoin(std::int32_t count);

  private:
    protoPB::RoleData roleInfos;
    OrderedBag bagInfos;
};

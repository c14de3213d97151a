#pragma once

#include <map>

#include "engine/core/Handle.h"
#include "world/props/BagItem.h"

class GameMainUI;
class Role;

// A player's props during the match. The local player's bag starts from the
// profile and writes every change through to it and to the HUD.
class BagComponent {
  public:
    explicit BagComponent(Role& owner);

    void InitBagProp();
    bool HasProp(protoPB::EPropType type) const;
    void Add(protoPB::EPropType type, std::int32_t count);
    void AddMaterial(protoPB::EPropMaterial mType, std::int32_t count);
    void TakeOut(protoPB::EPropType type, std::int32_t count);
    void RequestUseProp(protoPB::EPropType type, std::int32_t targetID);

    // The entry, or null.
    const BagItem* Find(protoPB::EPropType type) const;
    const std::map<protoPB::EPropType, BagItem>& Items() const { return propDic; }

  private:
    std::map<protoPB::EPropType, BagItem> propDic;
    Role* owner;
    engine::Handle<GameMainUI> mainUI;
};

#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "data/MallCfgData.h"
#include "data/PropMakeCfg.h"
#include "tools/standin/lib/StandinFeature.h"

// Purchases, crafting and the developer's debug commands, each applied to the
// stored profile of the logged-in player, so the next login shows them. The
// shop sells props for coins; crafting takes the recipe's materials.
class StandinShop : public StandinFeature {
  public:
    // The tables are read from `tables()` at the first request, once.
    explicit StandinShop(std::function<ConfigReader()> tables) : tables_(std::move(tables)) {}

    bool Answer(StandinWorld& world, StandinPeer& peer, const Package& package) override;

    // The refusal or SE_NoneErr; on success the profile has changed.
    protoPB::EServerError Buy(protoPB::RoleData& profile, const protoPB::MallBuyRequest& req);
    protoPB::EServerError Make(protoPB::RoleData& profile, const protoPB::MakePropRequest& req);
    // False for an unknown command or one without what it needs.
    static bool Debug(protoPB::RoleData& profile, const protoPB::DebugRequest& req);

  private:
    void LoadTables();

    std::function<ConfigReader()> tables_;
    bool loaded_ = false;
    MallCfgData mall_;
    PropMakeCfg recipes_;
};

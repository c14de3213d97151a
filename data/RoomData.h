#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "data/ConfigStore.h"
#include "protocol/OrderedMaps.h"
#include "protocol/protoPB.pb.h"

// The room table ("<folder>RoomCfg"): the room map kept whole, in entry order;
// every lookup walks it and takes the first match (a handful of records).
class RoomData {
  public:
    // The current match's game type. The match scene installs its own reader
    // (GameScene::GameType); until then it reads GTNone.
    static std::function<protoPB::EGameType()> CurrentGameType;

    RoomData();  // empty table
    RoomData(std::string_view folder, const ConfigReader& read);

    std::shared_ptr<const protoPB::RoomConfig> GetRoomCfg(protoPB::EGameType type) const;
    // Null while the current game type is GTNone, even when a GTNone record exists.
    std::shared_ptr<const protoPB::RoomConfig> GetCurRoomCfg() const;
    std::shared_ptr<const protoPB::RoomConfig> GetCurRoomCfg(protoPB::EGameType current) const;
    // Exact, case-sensitive.
    std::shared_ptr<const protoPB::RoomConfig> GetRoomCfgByShowName(std::string_view showName) const;
    const OrderedRoomCfgMap& GetAllRoomCfg() const { return *data; }

  private:
    template <class Pred>
    std::shared_ptr<const protoPB::RoomConfig> FindFirst(Pred pred) const;

    std::shared_ptr<const OrderedRoomCfgMap> data;
};

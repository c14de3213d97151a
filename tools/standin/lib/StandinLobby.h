#pragma once

#include "tools/standin/lib/StandinFeature.h"

// The room list and entering a room.
class StandinLobby : public StandinFeature {
  public:
    bool Answer(StandinWorld& world, StandinPeer& peer, const Package& package) override;

  private:
    std::int32_t nextIdInRoom_ = 1;
};

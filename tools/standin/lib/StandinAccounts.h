#pragma once

#include <functional>

#include "tools/standin/lib/StandinFeature.h"

// Version check, registration (a name taken is refused), login by cookie and ping.
class StandinAccounts : public StandinFeature {
  public:
    // Read under the server's lock: tests flip it while clients are connected.
    explicit StandinAccounts(std::function<bool()> rejectVersion)
        : rejectVersion_(std::move(rejectVersion)) {}

    bool Answer(StandinWorld& world, StandinPeer& peer, const Package& package) override;

    // The profile a new player starts with.
    static protoPB::RoleData NewProfile();
    static std::string FreshCookie();

  private:
    std::function<bool()> rejectVersion_;
};

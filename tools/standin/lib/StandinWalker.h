#pragma once

#include <cstdint>
#include <vector>

#include "tools/standin/lib/StandinDuel.h"
#include "tools/standin/lib/StandinFeature.h"

// A player of the stand-in's own: it walks a square from its start point, dies
// now and then and comes back. Nobody reads what it is sent.
struct StandinWalker : StandinPeer {
    // Seconds for one side of the square, and the speed.
    static constexpr double kLeg = 1.6;
    static constexpr float kSpeed = 25.0f;
    // It dies this often after it joins, and comes back this much later.
    static constexpr double kLife = 40.0;
    static constexpr double kDeadFor = 5.0;
    // Up, Right, Down, Left around the square; direction values of the wire.
    static constexpr std::int32_t kLegs[4] = {1, 4, 2, 3};

    void Reply(protoPB::EClientMsg, std::vector<std::uint8_t>) override {}
    void Close() override {}

    double NextDeath() const { return joined + kLife * (deaths + 1); }
    // Where it is `elapsed` seconds into its walk, and on which side.
    protoPB::Vector At(double elapsed, int& leg) const;

    double start = 0.0;  // of the walk; moved on by each death
    double joined = 0.0;
    double lastReport = -1.0;
    int lastLeg = -1;
    protoPB::Vector origin;
    bool dead = false;
    double diedAt = 0.0;
    int deaths = 0;
    StandinDuel duel;
};

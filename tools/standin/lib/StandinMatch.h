#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "tools/standin/lib/StandinFeature.h"

// The match of a room: the map reply with the room's players, a new player
// announced to the others, and the echoes of moves and prop selections. On
// request a scripted player joins each room a real player plays in and walks
// a square there, so one person can watch another player move.
class StandinMatch : public StandinFeature {
  public:
    struct Options {
        bool scriptedWalker = false;
    };

    StandinMatch();
    explicit StandinMatch(Options options);
    ~StandinMatch() override;

    bool Answer(StandinWorld& world, StandinPeer& peer, const Package& package) override;
    void OnLeave(StandinWorld& world, StandinPeer& peer) override;
    void Tick(StandinWorld& world, double now) override;

    // Where a player with this in-room id stands when the match begins.
    static protoPB::Vector SpawnPoint(std::int32_t idInRoom);
    // Seconds for one side of the walker's square, and its speed.
    static constexpr double kWalkerLeg = 1.6;
    static constexpr float kWalkerSpeed = 25.0f;

  private:
    struct Walker;
    struct Player {
        protoPB::Vector position;
        protoPB::EPropType hand = protoPB::PropNone;
        bool inMatch = false;
        // The seat this state belongs to; another seat starts afresh.
        std::int32_t roomId = 0;
        std::int32_t idInRoom = -1;
    };

    protoPB::RoleInfoInRoom RecordOf(StandinWorld& world, const StandinPeer& peer);
    // To every member of the room in the match, but `except`.
    void ToRoom(StandinRoom& room, const StandinPeer* except, protoPB::EClientMsg cmd,
                const std::vector<std::uint8_t>& body);
    void AddWalker(StandinRoom& room, double now);
    Player& State(const StandinPeer& peer);

    Options options_;
    std::map<const StandinPeer*, Player> players_;
    std::vector<std::unique_ptr<Walker>> walkers_;
    double now_ = 0.0;
};

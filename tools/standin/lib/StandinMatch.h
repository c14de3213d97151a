#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "data/ConfigStore.h"
#include "tools/standin/lib/StandinFeature.h"
#include "tools/standin/lib/StandinMatchTables.h"
#include "tools/standin/lib/StandinPawnsRooms.h"
#include "tools/standin/lib/StandinTriggers.h"
#include "tools/standin/lib/StandinWalker.h"

// The match of a room on scripted rules: the map reply with the room's players
// and items, a new player announced to the others, the echoes of moves and prop
// selections, pick-ups and prop uses against the stored bag, the mission start
// a few seconds after the room's first map reply, items coming back, and the
// end of the timed game with each player's result, after which the seats are
// freed. On request a scripted player joins each room a real player plays in,
// in a seat the lobby counts; it walks a square there, dies now and then,
// dropping a prop, and comes back. A player's blood is the stored profile's: the
// match starts with it (full when it is 0) and stores what it leaves.
class StandinMatch : public StandinFeature {
  public:
    struct Options {
        bool scriptedWalker = false;
        // The walker also fights whoever comes near it, once the mission has started.
        bool walkerDuels = false;
        // Seconds of every timed match; below 0: the room table's game time.
        int gameTime = -1;
        // Seconds from a room's first map reply to its mission start.
        double startDelay = 3.0;
        // Where seats are taken and freed (the lobby); none: the room's list directly.
        StandinSeats* seats = nullptr;
        // Tables and scene layouts; empty: the shipped ones.
        ConfigReader tables = {};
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
    static constexpr double kWalkerLeg = StandinWalker::kLeg;
    static constexpr float kWalkerSpeed = StandinWalker::kSpeed;
    // How far from an item its picker may stand.
    static constexpr float kPickUpReach = 30.0f;

  private:
    struct Player {
        protoPB::Vector position;
        protoPB::EPropType hand = protoPB::PropNone;
        bool inMatch = false;
        // The seat this state belongs to; another seat starts afresh.
        std::int32_t roomId = 0;
        std::int32_t idInRoom = -1;
        std::uint32_t seat = 0;
    };

    protoPB::RoleInfoInRoom RecordOf(StandinWorld& world, const StandinPeer& peer);
    // To every member of the room in the match, but `except`.
    void ToRoom(StandinRoom& room, const StandinPeer* except, protoPB::EClientMsg cmd,
                const std::vector<std::uint8_t>& body);
    void EventToRoom(StandinRoom& room, protoPB::EGameEvent type, const google::protobuf::MessageLite& data);
    void AddWalker(StandinWorld& world, StandinRoom& room);
    bool IsWalker(const StandinPeer* peer) const;
    bool HasRealPlayer(const StandinRoom& room) const;
    Player& State(const StandinPeer& peer);

    void SendMap(StandinWorld& world, StandinRoom& room, StandinPeer& peer);
    void Prepare(StandinRoom& room);
    void PickUp(StandinWorld& world, StandinRoom& room, StandinPeer& peer, const protoPB::OperatePackage& op);
    void UseProp(StandinWorld& world, StandinRoom& room, StandinPeer& peer,
                 const protoPB::OperatePackage& op);
    void FillEffect(StandinWorld& world, StandinRoom& room, const StandinPeer& user,
                    const protoPB::OpUseProp& use, protoPB::SkillEffect& effect);
    protoPB::GEStartMission Mission(StandinRoom& room, std::int32_t seconds);
    // Plates, boxes and traps: false when the operation is not theirs.
    bool TriggerOperate(StandinRoom& room, StandinPeer& peer, const protoPB::OperatePackage& op);

    void RunRoom(StandinWorld& world, std::int32_t roomId);
    void RunDues(StandinRoom& room);
    void GameOver(StandinWorld& world, StandinRoom& room);
    void RemoveLonelyWalkers(StandinWorld& world);
    void RunWalker(StandinWorld& world, StandinWalker& walker);
    void WalkerDies(StandinRoom& room, StandinWalker& walker);
    void WalkerFalls(StandinRoom& room, StandinWalker& walker, protoPB::GERoleDead& dead);
    void WalkerDuels(StandinWorld& world, StandinRoom& room, StandinWalker& walker);
    StandinCombat::Hooks CombatHooks(StandinWorld& world, StandinRoom& room);
    bool Fell(StandinWorld& world, StandinRoom& room, std::int32_t role, protoPB::GERoleDead& dead);
    // Where the roles of the room's match stand, by id in the room.
    std::map<std::int32_t, protoPB::Vector> Positions(const StandinRoom& room) const;
    void SoakPools(StandinRoom& room);
    // The players in the match, for the pawns and spells.
    std::vector<StandinSpells::Role> Players(StandinRoom& room);

    Options options_;
    StandinMatchTables tables_;
    StandinTriggers triggers_;
    std::map<const StandinPeer*, Player> players_;
    std::vector<std::unique_ptr<StandinWalker>> walkers_;
    StandinPawnsRooms pawns_;
    double now_ = 0.0;
};

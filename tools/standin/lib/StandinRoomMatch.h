#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <vector>

#include "protocol/protoPB.pb.h"
#include "tools/standin/lib/StandinArena.h"
#include "tools/standin/lib/StandinCombat.h"

// One room's match on the stand-in's scripted rules: the items on its map (props
// and materials in one id space from 1), its clock, what comes back when, and
// who picked up how much. Plain state; the match feature runs it.
struct StandinRoomMatch {
    struct Item {
        std::int32_t id = 0;
        bool material = false;
        std::int32_t type = 0;  // EPropType or EPropMaterial
        std::int32_t count = 1;
        protoPB::Vector at;
        int rule = -1;  // the room's spawn rule that brings it back; -1: none
    };
    struct Due {
        double at = 0.0;
        int rule = -1;              // a respawn of this rule
        std::int32_t prop = 0;      // or the end of a buffer of this prop
        std::int32_t idInRoom = 0;  // on this player
    };

    bool prepared = false;
    StandinArena arena;
    std::mt19937 random;
    std::map<std::int32_t, Item> items;  // by id
    std::int32_t nextId = 1;
    std::int32_t gameTime = 0;      // seconds; 0: no timed match in this room
    std::optional<double> startAt;  // set by the first map reply
    bool started = false;
    double endAt = 0.0;
    double nextMaterialAt = 0.0;
    std::vector<Due> dues;
    std::map<std::int32_t, int> pickUps;             // by id in the room
    std::map<std::int32_t, std::int64_t> expStored;  // of exp balls, by id in the room
    StandinCombat combat;

    // The map of a first player: scattered props and materials of every kind the
    // client shows, and the room's spawn rules' props; the clock of `seconds` (0 or
    // below: untimed).
    void Prepare(std::int32_t roomId, const protoPB::RoomConfig* room, const StandinArena& ground,
                 std::int32_t seconds, double now);
    // The items into the map reply, as many as fit in one frame; the rest, in id order.
    std::vector<const Item*> Fill(protoPB::MapInfoResponse& map) const;
    // Now and then a material, while few lie on the map; none when not due.
    const Item* NowAndThen(double now);
    double Uniform(double low, double high);

    std::int32_t NewId() { return nextId++; }
    // A new item at a free point of the arena; none when the arena has no room.
    const Item* PlaceFree(bool material, std::int32_t type, std::int32_t count, int rule = -1);
    const Item& Place(bool material, std::int32_t type, std::int32_t count, const protoPB::Vector& at,
                      int rule = -1);
    // The item leaves the map; none when it is not there.
    std::optional<Item> Take(std::int32_t id);
    // Seconds left, rounded up, never below 0.
    std::int32_t SecondsLeft(double now) const;

    static protoPB::MapProp ToMapProp(const Item& item);
    static protoPB::MapMaterial ToMapMaterial(const Item& item);
};

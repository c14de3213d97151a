#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/protoPB.pb.h"

// The plates, boxes and prop traps of the match scenes on scripted rules: a
// plate's contact lowers it and sends its effect list to the room, a box
// operated opens or shuts and hands out its props once, a prop trap goes off
// once, never for the player who laid it. Plain state per room; the match
// feature forwards what these return to the room.
class StandinTriggers {
  public:
    enum class Kind { Plate, Ready, Trap, Pool };
    struct Effect {
        protoPB::ETargetType type;
        std::int32_t id;
        std::int32_t state;
    };
    struct PlateRule {
        std::int32_t id;
        Kind kind;
        bool latch;  // stays down once pressed
        std::vector<Effect> effects;
    };
    struct BoxRule {
        std::int32_t id;
        bool taiji;
        std::vector<protoPB::EPropType> props;
    };
    struct SceneRules {
        std::vector<PlateRule> plates;
        std::vector<BoxRule> boxes;
    };
    using Body = std::vector<std::uint8_t>;

    // The rule table by scene name.
    static const std::map<std::string, SceneRules>& Table();
    // The ids of a layout's "Name-id" objects, at any depth; none when it does not parse.
    static std::set<std::int32_t> LayoutIds(std::string_view json);

    // An OnTrigger contact: the OnTriggerRes echo for the room, or none.
    std::optional<Body> Contact(std::int32_t roomId, const std::string& scene, std::int32_t idInRoom,
                                const protoPB::OpTrigger& contact);
    // An OnReadyTrigger contact: how many players stand on ready plates now.
    std::size_t Ready(std::int32_t roomId, std::int32_t idInRoom, const protoPB::OpTrigger& contact);
    // An Operate on a box: the OperateTrigger echo for the room, or none.
    std::optional<Body> Operate(std::int32_t roomId, const std::string& scene, std::int32_t idInRoom,
                                const protoPB::OpTarget& target);
    void LayTrap(std::int32_t roomId, std::int32_t trapId, std::int32_t layer);
    // An OnPropTrigger report: the OnPropTrigger echo for the room, or none.
    std::optional<Body> StepOnTrap(std::int32_t roomId, std::int32_t idInRoom,
                                   const protoPB::OpPropTrigger& step);
    void Reset(std::int32_t roomId) { rooms_.erase(roomId); }

  private:
    struct RoomState {
        std::map<std::int32_t, std::int32_t> plates;  // down: 1
        std::map<std::int32_t, std::int32_t> boxes;   // by the box's own reading
        std::set<std::int32_t> emptied;               // boxes that gave their props
        std::set<std::int32_t> ready;                 // players on ready plates
        std::map<std::int32_t, std::int32_t> traps;   // trap id -> layer
    };
    static const PlateRule* Plate(const std::string& scene, std::int32_t id);
    static const BoxRule* Box(const std::string& scene, std::int32_t id);

    std::map<std::int32_t, RoomState> rooms_;
};

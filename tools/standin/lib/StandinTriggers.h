#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "data/ConfigStore.h"
#include "protocol/protoPB.pb.h"
#include "tools/standin/lib/StandinTriggerLayout.h"

// The plates, boxes and prop traps of the match scenes on scripted rules: a
// plate's contact lowers it and sends its effect list to the room, a box
// operated opens or shuts and hands out its props once, a prop trap goes off
// once, never for the player who laid it. A blood pool reports no contacts:
// who stands on its collider's ground is found from the reported positions,
// the pool sinks while anyone is in it, and each second there is a heal due.
// Plain state per room; the match feature forwards what these return to the room.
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
    // What a room's pools came to at one moment.
    struct Soak {
        std::vector<std::int32_t> healed;  // roles due a heal now
        std::vector<Body> echoes;          // pools sinking or rising, for the room
    };

    // Seconds between two heals of a role standing in a pool; the first comes
    // one period after stepping in, so walking through heals nothing.
    static constexpr double kPoolPeriod = 1.0;
    // The prop whose heal a pool gives: the client adds its record's value.
    static constexpr protoPB::EPropType kPoolRemedy = protoPB::JinChuangYao;

    // Layouts and their templates come from `read`; empty: the shipped ones.
    explicit StandinTriggers(ConfigReader read = {});

    // The rule table by scene name.
    static const std::map<std::string, SceneRules>& Table();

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
    // The scene's pools against where the roles of the room stand at `now`.
    Soak Pools(std::int32_t roomId, const std::string& scene,
               const std::map<std::int32_t, protoPB::Vector>& where, double now);
    void Reset(std::int32_t roomId) { rooms_.erase(roomId); }

  private:
    struct RoomState {
        std::map<std::int32_t, std::int32_t> plates;  // down: 1
        std::map<std::int32_t, std::int32_t> boxes;   // by the box's own reading
        std::set<std::int32_t> emptied;               // boxes that gave their props
        std::set<std::int32_t> ready;                 // players on ready plates
        std::map<std::int32_t, std::int32_t> traps;   // trap id -> layer
        // Pool id -> the roles in it -> when their next heal is due.
        std::map<std::int32_t, std::map<std::int32_t, double>> soaking;
    };
    static const PlateRule* Plate(const std::string& scene, std::int32_t id);
    static const BoxRule* Box(const std::string& scene, std::int32_t id);
    // The ground of a pool, read once per scene; none (logged) when its layout has none.
    const std::optional<StandinTriggerLayout::Area>& PoolArea(const std::string& scene, std::int32_t id);
    void SoakIn(RoomState& room, std::int32_t pool, const StandinTriggerLayout::Area& area,
                const std::map<std::int32_t, protoPB::Vector>& where, double now, Soak& out);

    ConfigReader read_;
    std::map<std::int32_t, RoomState> rooms_;
    std::map<std::pair<std::string, std::int32_t>, std::optional<StandinTriggerLayout::Area>> poolAreas_;
};

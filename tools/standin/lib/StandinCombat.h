#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "protocol/protoPB.pb.h"

struct StandinRoomMatch;

// Blood, hits, heals, buffers and delayed attacks of one room's match, computed
// as the client computes them from the prop table, so that what the server
// sends agrees with what the players see: a weapon takes its value from a
// target within its reach, a heal adds up to the most blood, a buffer ends
// after its duration, a delayed attack reports its check and then its end; at
// 0 blood a role falls, its bag lies around it, and it comes back at its spawn.
class StandinCombat {
  public:
    // What the combat needs from the match around it.
    struct Hooks {
        // Where a role stands; none when it is not in the match.
        std::function<std::optional<protoPB::Vector>(std::int32_t role)> where;
        // A game event to everyone in the match.
        std::function<void(protoPB::EGameEvent type, const google::protobuf::MessageLite& data)> send;
        // The role falls: fill what it drops into `dead`; true when the caller
        // brings it back itself (no Evt_RoleRelive from here).
        std::function<bool(std::int32_t role, protoPB::GERoleDead& dead)> fell;
        // Where the role comes back.
        std::function<protoPB::Vector(std::int32_t role)> spawn;
    };

    static constexpr std::int32_t kFullBlood = 100;
    static constexpr double kReliveAfter = 5.0;
    // A delayed check comes at least this late, so the effect shows before the hit.
    static constexpr double kMinCheckDelay = 0.5;
    // A delayed attack without a duration ends this long after its check.
    static constexpr double kLastingFor = 1.0;
    // How far from a fallen role its bag lies.
    static constexpr float kDropRing = 10.0f;

    // A role enters with its blood (0 or below: full) and its full blood (0 or
    // below: kFullBlood; never below what it has); again: nothing changes.
    void Join(std::int32_t role, std::int32_t blood, std::int32_t most = kFullBlood);
    void Leave(std::int32_t role);
    // Blood of a role in the match; none when it is not.
    std::optional<std::int32_t> Blood(std::int32_t role) const;
    bool IsAlive(std::int32_t role) const;
    // A fall the caller scripts itself, and the return it reports itself.
    void MarkDead(std::int32_t role);
    void Revive(std::int32_t role);
    // A heal from outside any prop use: the blood gained, up to full; 0 for a
    // fallen or unknown role, a full one, or a value below 1.
    std::int32_t Heal(std::int32_t role, std::int32_t value);
    // A blast's `value` (below 0) on a role, with a fall at 0; nothing else.
    void Hurt(std::int32_t role, std::int32_t value, double now, const Hooks& hooks);

    // A confirmed use by `user` of a prop whose record is `record`: its
    // targets into `effect`, blood changed and the events that follow planned.
    void Use(const protoPB::SkillJsonStruct& record, std::int32_t user, std::int32_t targetRole,
             protoPB::SkillEffect& effect, double now, const Hooks& hooks);
    // A computer-driven pawn's blow from `from` on a role with the prop of
    // `record`: its value at once, as the client takes it, or, for a prop that
    // waits for a delayed check, at the check the pawn's use is due.
    void Struck(std::int32_t pawn, const protoPB::Vector& from, std::int32_t role,
                const protoPB::SkillJsonStruct& record, double now, const Hooks& hooks);
    // Sends what is due by `now`.
    void Tick(double now, const Hooks& hooks);

    // The props of a bag out of it and onto the map around `at`, into `dead`;
    // as many as keep the event within one frame.
    static void DropBag(StandinRoomMatch& match, protoPB::RoleData& profile, const protoPB::Vector& at,
                        protoPB::GERoleDead& dead);

  private:
    enum class Kind { BufferEnd, DelayCheck, DelayAttackEnd, Relive };
    struct Due {
        double at = 0.0;
        Kind kind = Kind::Relive;
        std::int32_t role = 0;    // the buffer's owner, the attacker, the one hit, the fallen
        std::int32_t target = 0;  // the one a delayed attack is aimed at
        std::int32_t prop = 0;
        protoPB::Vector from;  // where a delayed attack was made
    };
    struct Fighter {
        std::int32_t blood = kFullBlood;
        std::int32_t most = kFullBlood;
        bool dead = false;
        std::int32_t buffer = 0;  // the running buffer's prop; 0: none
    };

    void Attack(const protoPB::SkillJsonStruct& record, std::int32_t user, std::int32_t targetRole,
                protoPB::SkillEffect& effect, double now, const Hooks& hooks);
    void ScheduleCheck(const protoPB::SkillJsonStruct& record, std::int32_t user, std::int32_t target,
                       const protoPB::Vector& from, double now);
    void StartBuffer(const protoPB::SkillJsonStruct& record, std::int32_t user, double now);
    void RunDue(const Due& due, double now, const Hooks& hooks);
    bool InReach(const protoPB::SkillJsonStruct& record, const protoPB::Vector& from, std::int32_t target,
                 const Hooks& hooks) const;
    // Blood changes by `value` (heals stop at the most); a fall at 0.
    void Change(std::int32_t role, std::int32_t value, double now, const Hooks& hooks);
    void Fall(std::int32_t role, double now, const Hooks& hooks);

    std::map<std::int32_t, Fighter> fighters_;
    std::vector<Due> dues_;
    // Records of the buffers running, by prop, for their end values.
    std::map<std::int32_t, protoPB::SkillJsonStruct> records_;
};

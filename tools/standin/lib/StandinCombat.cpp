/*
 * Keeps the blood of each joined role and turns prop uses into changes made at once or entries
 * queued in `dues_` for a later Tick. Hits and heals from uses meet in Change, which calls Fall at
 * 0 blood; Fall may queue the return. Queued entries hold only a prop number and look its record
 * up in `records_` when they run. Times are seconds on the caller's clock, and nothing queued
 * happens unless Tick is called. Uses, hits and heals on a role that has not joined do nothing.
 */
#include "tools/standin/lib/StandinCombat.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "tools/standin/lib/StandinBag.h"
#include "tools/standin/lib/StandinFeature.h"
#include "tools/standin/lib/StandinRoomMatch.h"

namespace {

bool IsBloodBuffer(const protoPB::SkillJsonStruct& record) {
    return record.effectparam() == "RfBlood";
}

double Seconds(std::int64_t milliseconds) {
    return static_cast<double>(std::max<std::int64_t>(0, milliseconds)) / 1000.0;
}

// Room left in a frame for the event's own fields and its wrapper.
constexpr std::size_t kEventSlack = 48;

}  // namespace

void StandinCombat::Join(std::int32_t role, std::int32_t blood, std::int32_t most) {
    if (fighters_.contains(role)) return;
    Fighter& f = fighters_[role];
    // `most` is settled first because a missing blood value falls back on it. Joining with blood
    // 150 and most 0 gives most 100, then blood 150, and the last line lifts most to 150 so that
    // blood never exceeds it.
    f.most = most > 0 ? most : kFullBlood;
    f.blood = blood > 0 ? blood : f.most;
    f.most = std::max(f.most, f.blood);
}

void StandinCombat::Leave(std::int32_t role) {
    fighters_.erase(role);
    // Drops what is queued under this role, its own pending attacks included. An attack aimed at
    // it stays queued; its check finds no living target and reports a miss, unless the role has
    // joined again.
    std::erase_if(dues_, [role](const Due& d) { return d.role == role; });
}

std::optional<std::int32_t> StandinCombat::Blood(std::int32_t role) const {
    const auto it = fighters_.find(role);
    if (it == fighters_.end()) return std::nullopt;
    return it->second.blood;
}

bool StandinCombat::IsAlive(std::int32_t role) const {
    const auto it = fighters_.find(role);
    return it != fighters_.end() && !it->second.dead;
}

// Unlike Fall, this calls no hook, sends no event and queues no return.
void StandinCombat::MarkDead(std::int32_t role) {
    if (auto it = fighters_.find(role); it != fighters_.end()) {
        it->second.dead = true;
        it->second.blood = 0;
    }
}

void StandinCombat::Revive(std::int32_t role) {
    if (auto it = fighters_.find(role); it != fighters_.end()) {
        it->second.dead = false;
        it->second.blood = it->second.most;
    }
}

std::int32_t StandinCombat::Heal(std::int32_t role, std::int32_t value) {
    const auto it = fighters_.find(role);
    if (it == fighters_.end() || it->second.dead || value < 1) return 0;
    Fighter& f = it->second;
    // Adding in 64 bits keeps a huge value from overflowing before the cap. At 90 of 100, a heal
    // of 25 returns 10.
    const std::int32_t before = f.blood;
    f.blood =
        static_cast<std::int32_t>(std::min<std::int64_t>(static_cast<std::int64_t>(f.blood) + value, f.most));
    return f.blood - before;
}

void StandinCombat::Hurt(std::int32_t role, std::int32_t value, double now, const Hooks& hooks) {
    if (value < 0) Change(role, value, now, hooks);
}

void StandinCombat::Use(const protoPB::SkillJsonStruct& record, std::int32_t user, std::int32_t targetRole,
                        protoPB::SkillEffect& effect, double now, const Hooks& hooks) {
    if (!IsAlive(user)) return;
    switch (record.effecttype()) {
        case protoPB::PeAttack:
            Attack(record, user, targetRole, effect, now, hooks);
            break;
        case protoPB::PeBuffer:
            // The old buffer is settled before the new value is applied, and the cap makes that
            // order count: at 100 of 100, an old end value of 20 and a new value of -30 leave 70,
            // while the reverse order would leave 90.
            StartBuffer(record, user, now);
            if (IsBloodBuffer(record)) Change(user, record.effectparamvalue(), now, hooks);
            break;
        default:
            break;
    }
}

void StandinCombat::Attack(const protoPB::SkillJsonStruct& record, std::int32_t user, std::int32_t targetRole,
                           protoPB::SkillEffect& effect, double now, const Hooks& hooks) {
    // The sign picks the path: above 0 heals the user, whatever target was named and without any
    // delayed check. A value of 0 still goes through the target path and lists the target, but
    // Change then leaves the blood as it is.
    const std::int32_t value = record.effectparamvalue();
    if (value > 0) {
        effect.add_targetid(user);  // a heal goes on its user
        Change(user, value, now, hooks);
        return;
    }
    const auto from = hooks.where(user);
    if (targetRole == user || !from || !IsAlive(targetRole) || !InReach(record, *from, targetRole, hooks))
        return;
    // The target is listed for a delayed attack too, before its check has decided whether it is
    // hit.
    effect.add_targetid(targetRole);
    if (record.delaychecktargettime() > 0) {
        ScheduleCheck(record, user, targetRole, *from, now);
        return;
    }
    Change(targetRole, value, now, hooks);
}

void StandinCombat::Struck(std::int32_t pawn, const protoPB::Vector& from, std::int32_t role,
                           const protoPB::SkillJsonStruct& record, double now, const Hooks& hooks) {
    // Reach is not tested for a blow that lands at once, so the caller decides that. A delayed one
    // is measured from `from` when its check runs. The pawn itself need not have joined.
    if (record.effectparamvalue() >= 0 || !IsAlive(role)) return;
    if (record.delaychecktargettime() > 0) {
        ScheduleCheck(record, pawn, role, from, now);
        return;
    }
    Change(role, record.effectparamvalue(), now, hooks);
}

// `from` is kept as it was at the cast, so the attacker's later steps do not move the strike. A
// delay of 200 ms is raised to 0.5 s; one of 1500 ms stays 1.5 s.
void StandinCombat::ScheduleCheck(const protoPB::SkillJsonStruct& record, std::int32_t user,
                                  std::int32_t target, const protoPB::Vector& from, double now) {
    // The hit is settled by the check; the client shows only the cast now.
    dues_.push_back({now + std::max(kMinCheckDelay, Seconds(record.delaychecktargettime())), Kind::DelayCheck,
                     user, target, record.proptype(), from});
    // One record is kept per prop, so entries already queued for this prop read the newest one.
    records_[record.proptype()] = record;
}

void StandinCombat::StartBuffer(const protoPB::SkillJsonStruct& record, std::int32_t user, double now) {
    // Use has checked that the user is alive, so the index finds an existing fighter and does not
    // create one.
    Fighter& f = fighters_[user];
    if (f.buffer != 0) {
        // The client ends the running buffer itself; a later end would end the new one.
        std::erase_if(dues_, [user](const Due& d) { return d.kind == Kind::BufferEnd && d.role == user; });
        // With its queued end gone, the old buffer's end value has to be credited here. Negative
        // end values count as 0, so replacing a buffer cannot make its owner fall.
        const auto old = records_.find(f.buffer);
        if (old != records_.end() && IsBloodBuffer(old->second))
            f.blood = std::clamp(f.blood + std::max(0, old->second.durendeffectparamvalue()), 0, f.most);
        f.buffer = 0;
    }
    // The old buffer has ended by this point, so a record without an effect or a duration still
    // cancels it but starts none.
    if (record.effectparam().empty() || record.durationtime() <= 0) return;
    f.buffer = record.proptype();
    records_[record.proptype()] = record;
    dues_.push_back({now + Seconds(record.durationtime()), Kind::BufferEnd, user, 0, record.proptype(), {}});
}

// A target without a position is missed even by a prop that has no reach limit. Standing exactly
// at the maximum distance counts as in reach.
bool StandinCombat::InReach(const protoPB::SkillJsonStruct& record, const protoPB::Vector& from,
                            std::int32_t target, const Hooks& hooks) const {
    const auto at = hooks.where(target);
    if (!at) return false;
    // A prop without a reach strikes across the map.
    if (!(record.maxdistance() > 0.0f)) return true;
    return std::hypot(at->x() - from.x(), at->y() - from.y()) <= record.maxdistance();
}

void StandinCombat::Change(std::int32_t role, std::int32_t value, double now, const Hooks& hooks) {
    auto it = fighters_.find(role);
    // Ignoring the dead keeps a role from falling twice and keeps heals from raising it; only
    // Revive does that.
    if (it == fighters_.end() || it->second.dead || value == 0) return;
    Fighter& f = it->second;
    // Blood 30 with -50 gives -20, clamped to 0, and the role falls. Blood 90 with 25 and a most
    // of 100 stops at 100.
    const std::int64_t blood = static_cast<std::int64_t>(f.blood) + value;
    f.blood = static_cast<std::int32_t>(std::clamp<std::int64_t>(blood, 0, f.most));
    if (f.blood == 0) Fall(role, now, hooks);
}

void StandinCombat::Fall(std::int32_t role, double now, const Hooks& hooks) {
    Fighter& f = fighters_[role];
    // Set before the hooks run, so that one asking IsAlive already sees the role as fallen.
    f.dead = true;
    const protoPB::Vector at = hooks.where(role).value_or(protoPB::Vector{});
    protoPB::GERoleDead dead;
    dead.set_roleid(role);
    dead.set_x(at.x());
    dead.set_y(at.y());
    // This must come before the send, because the hook fills the event with what the role drops.
    // Its answer also decides whether a return is queued: without one of its own, a role falling
    // at 12.0 comes back at the first Tick from 17.0 on.
    const bool ownReturn = hooks.fell(role, dead);
    hooks.send(protoPB::Evt_RoleDead, dead);
    if (!ownReturn) dues_.push_back({now + kReliveAfter, Kind::Relive, role, 0, 0, {}});
}

void StandinCombat::Tick(double now, const Hooks& hooks) {
    // Due entries are moved out first because RunDue may append to `dues_`, which would upset a
    // loop over it. Whatever is appended waits for the next Tick, even when its time has already
    // come.
    std::vector<Due> due;
    std::erase_if(dues_, [&](const Due& d) {
        if (d.at > now) return false;
        due.push_back(d);
        return true;
    });
    // Late ticks still run entries in time order, and the stable sort keeps equal times in the
    // order they were queued.
    std::stable_sort(due.begin(), due.end(), [](const Due& a, const Due& b) { return a.at < b.at; });
    for (const Due& d : due) RunDue(d, now, hooks);
}

void StandinCombat::RunDue(const Due& due, double now, const Hooks& hooks) {
    const auto record = records_.find(due.prop);
    switch (due.kind) {
        case Kind::BufferEnd: {
            // Cleared so that the next StartBuffer does not credit this buffer's end value a
            // second time.
            if (auto it = fighters_.find(due.role); it != fighters_.end()) it->second.buffer = 0;
            protoPB::GEBufferStateDone done;
            done.set_proptyep(static_cast<protoPB::EPropType>(due.prop));
            done.set_roleid(due.role);
            hooks.send(protoPB::Evt_ChangeBufferState, done);
            if (record != records_.end() && IsBloodBuffer(record->second))
                Change(due.role, std::max(0, record->second.durendeffectparamvalue()), now, hooks);
            return;
        }
        case Kind::DelayCheck: {
            if (record == records_.end()) return;
            protoPB::GEDelayCheckTargetDone check;
            check.set_roleid(due.role);
            protoPB::SkillEffect& effect = *check.mutable_skeffect();
            effect.set_error(protoPB::SE_NoneErr);
            effect.set_proptype(static_cast<protoPB::EPropType>(due.prop));
            effect.set_x(due.from.x());
            effect.set_y(due.from.y());
            // Whoever walked out of reach or fell meanwhile is missed.
            const bool hit = IsAlive(due.target) && InReach(record->second, due.from, due.target, hooks);
            if (hit) effect.add_targetid(due.target);
            // Sent for a miss as well, with no target in the effect.
            hooks.send(protoPB::Evt_DelayCheckTarget, check);
            if (!hit) return;
            // A check run at 10.0 with a duration of 3000 ms queues the end for 13.0; without a
            // duration, for 11.0. The end is queued even if the change below kills the target,
            // since the end case skips a role that is dead by then.
            const double lasting =
                record->second.durationtime() > 0 ? Seconds(record->second.durationtime()) : kLastingFor;
            dues_.push_back({now + lasting, Kind::DelayAttackEnd, due.target, 0, due.prop, {}});
            Change(due.target, record->second.effectparamvalue(), now, hooks);
            return;
        }
        case Kind::DelayAttackEnd: {
            // `due.role` is the one who was hit here, not the attacker.
            if (!IsAlive(due.role) || record == records_.end()) return;
            protoPB::GEDelayAttackDone done;
            done.set_proptype(static_cast<protoPB::EPropType>(due.prop));
            done.set_roleid(due.role);
            hooks.send(protoPB::Evt_DelayAttack, done);
            // The client hurts with any end value below 1, and heals with one above.
            const std::int32_t end = record->second.durendeffectparamvalue();
            Change(due.role, end >= 1 ? end : -std::abs(end), now, hooks);
            return;
        }
        case Kind::Relive: {
            auto it = fighters_.find(due.role);
            if (it == fighters_.end()) return;
            // Revived before the event is built, so that the event carries the restored blood.
            Revive(due.role);
            const protoPB::Vector at = hooks.spawn(due.role);
            protoPB::GERoleRelive relive;
            relive.set_roleid(due.role);
            relive.set_x(at.x());
            relive.set_y(at.y());
            relive.set_blood(it->second.blood);
            hooks.send(protoPB::Evt_RoleRelive, relive);
            return;
        }
    }
}

void StandinCombat::DropBag(StandinRoomMatch& match, protoPB::RoleData& profile, const protoPB::Vector& at,
                            protoPB::GERoleDead& dead) {
    protoPB::BagData bag;
    // An unreadable bag returns before a StandinBag exists; its destructor would otherwise replace
    // the stored bytes with an empty bag.
    if (!bag.ParseFromString(profile.bag())) return;
    std::vector<std::pair<std::int32_t, std::int64_t>> props;
    for (const auto& [type, item] : bag.props()) {
        if (item.count() > 0 && type != protoPB::PropNone) props.emplace_back(type, item.count());
    }
    // A protobuf map has no fixed order, so sorting by type makes the places, and the choice of
    // what no longer fits, repeatable.
    std::sort(props.begin(), props.end());
    // Writes the reduced bag back when the function returns, also after the early break.
    StandinBag stored(profile);
    // Counts what the caller has already put into `dead`, so its other fields must be set before
    // this call.
    std::size_t bytes = dead.ByteSizeLong() + kEventSlack;
    for (std::size_t i = 0; i < props.size(); ++i) {
        // Spreads the props evenly on a circle: with four of them, the second lies a quarter turn
        // on, at 10 above `at` in y and level in x.
        const double turn =
            2.0 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(props.size());
        protoPB::Vector point;
        point.set_x(at.x() + kDropRing * static_cast<float>(std::cos(turn)));
        point.set_y(at.y() + kDropRing * static_cast<float>(std::sin(turn)));
        // Never into a wall: the fallen role's own point is walkable.
        if (!match.arena.IsClear(point.x(), point.y(), 0.0f)) point = at;
        // The probe gives the entry's size before Place puts anything on the map, so a prop that
        // does not fit is neither placed nor taken from the bag.
        StandinRoomMatch::Item probe;
        probe.type = props[i].first;
        probe.count = StandinBag::Clamped(props[i].second);
        probe.at = point;
        probe.id = match.nextId;
        const std::size_t grows = StandinRoomMatch::ToMapProp(probe).ByteSizeLong() + 3;
        if (bytes + grows > standin::kMaxFrameBody) break;  // the rest stays in the bag
        bytes += grows;
        *dead.add_props() = StandinRoomMatch::ToMapProp(match.Place(false, probe.type, probe.count, point));
        // Taking the full count brings the entry to 0, which removes it from the bag.
        stored.AddProp(probe.type, -props[i].second);
    }
}

/*
 * Moves a room's flying spells and times its ground spells. Fly and Ground put a spell on its
 * list; Tick advances the lists by the time since the previous call and reports what ended through
 * the callbacks. Aim stands apart and uses no state.
 */
#include "tools/standin/lib/StandinSpells.h"

#include <algorithm>
#include <cmath>

#include "tools/standin/lib/StandinMessages.h"

using standin::Bytes;
using standin::Event;
using standin::Operation;
using standin::Point;

namespace {

bool InWall(const StandinArena& arena, float x, float y) {
    return std::any_of(arena.Walls().begin(), arena.Walls().end(), [&](const StandinArena::Box& b) {
        return x >= b.minX && x <= b.maxX && y >= b.minY && y <= b.maxY;
    });
}

}  // namespace

protoPB::Vector StandinSpells::Aim(float x, float y, std::int32_t caster, float reach,
                                   const std::vector<Role>& roles, const protoPB::Vector& fallback) {
    const Role* best = nullptr;
    // Starts at the reach and shrinks with each nearer role, so it ends as the distance to the
    // chosen one. A role at (3, 4) seen from (0, 0) gives 5 and the direction (0.6, 0.8).
    float bestD = reach;
    for (const Role& r : roles) {
        const float d = std::hypot(r.x - x, r.y - y);
        // The lower bound skips roles on the same spot, which have no usable direction and would
        // bring the division below close to zero.
        if (r.id != caster && d > 0.5f && d <= bestD) {
            bestD = d;
            best = &r;
        }
    }
    if (best == nullptr) return fallback;
    return Point((best->x - x) / bestD, (best->y - y) / bestD);
}

void StandinSpells::Fly(const protoPB::SkillEffect& se, const protoPB::SkillJsonStruct& record,
                        std::int32_t caster) {
    if (se.targetid_size() != 1) return;
    Flight f;
    f.id = se.targetid(0);
    f.type = se.proptype();
    f.caster = caster;
    f.damage = record.effectparamvalue();
    f.x = se.x();
    f.y = se.y();
    const float len = std::hypot(se.direction().x(), se.direction().y());
    // Written as a negation so that NaN is refused too. Tick relies on a direction of length 1 to
    // turn a step into distance.
    if (!(len > 0.0f) || !std::isfinite(len)) return;
    f.dx = se.direction().x() / len;
    f.dy = se.direction().y() / len;
    // At least 1, so a flight always gets on and ends. A distance of zero makes the spell explode
    // where it started, at the next Tick.
    f.speed = static_cast<float>(std::max(1, record.flyspeed()));
    f.left = std::max(0.0f, record.flydistance());
    flying_.push_back(f);
}

void StandinSpells::Ground(const protoPB::SkillEffect& se, const protoPB::SkillJsonStruct& record,
                           double now) {
    if (se.skillid() <= 0) return;
    // The duration is in milliseconds and the clock in seconds: 2500 ends 2.5 after now.
    ground_.push_back({se.skillid(), se.proptype(),
                       now + static_cast<double>(std::max<std::int64_t>(0, record.durationtime())) / 1000.0});
}

void StandinSpells::Tick(double now, const StandinArena& arena, const std::vector<Role>& roles,
                         const Send& send, const Hit& hit) {
    // The first call only sets the clock. Later a clock running backwards counts as no time, and a
    // long pause as one second at most.
    const float dt = last_ < 0.0 ? 0.0f : static_cast<float>(std::clamp(now - last_, 0.0, 1.0));
    last_ = now;
    std::vector<Flight> done;
    std::erase_if(flying_, [&](Flight& f) {
        // In small steps, so a fast spell does not skip a role or a thin wall.
        float budget = std::min(f.speed * dt, f.left);
        while (budget > 0.0f) {
            // Speed 50 over 0.1 seconds gives a budget of 5, flown as 2, 2 and 1 with a test after
            // each.
            const float step = std::min(budget, 2.0f);
            f.x += f.dx * step;
            f.y += f.dy * step;
            f.left -= step;
            budget -= step;
            const bool struck = std::any_of(roles.begin(), roles.end(), [&](const Role& r) {
                return r.id != f.caster && std::hypot(r.x - f.x, r.y - f.y) <= kHitRadius;
            });
            if (struck || InWall(arena, f.x, f.y)) {
                done.push_back(f);
                return true;
            }
        }
        // Some distance remains, so the spell flies on next time. On the last stretch budget and
        // left shrink by the same steps and reach zero together.
        if (f.left > 0.0f) return false;
        done.push_back(f);
        return true;
    });
    // Explosions wait until the removal is over, so their callbacks do not run while flying_ is
    // being rearranged.
    for (const Flight& f : done) Explode(f, roles, send, hit);
    std::erase_if(ground_, [&](const Lie& g) {
        if (now < g.endAt) return false;
        protoPB::GEDestroySpell end;
        end.set_proptype(g.type);
        end.set_spellid(g.id);
        send(protoPB::GameEvent, Event(protoPB::Evt_DestroySpell, end));
        return true;
    });
}

void StandinSpells::Explode(const Flight& f, const std::vector<Role>& roles, const Send& send,
                            const Hit& hit) {
    protoPB::GEFlySpellExplosion boom;
    boom.set_proptype(f.type);
    boom.set_actorid(f.id);
    boom.set_x(f.x);
    boom.set_y(f.y);
    std::vector<std::int32_t> struck;
    for (const Role& r : roles) {
        // The blast reaches further than the trigger: a role 10 away does not set the spell off
        // but is struck once something else does.
        if (r.id == f.caster || std::hypot(r.x - f.x, r.y - f.y) > kBlastRadius) continue;
        // Bounded: a crowd of pawns must not push the frame past its size.
        if (boom.targets_size() >= 64) break;
        boom.add_targets(r.id);
        struck.push_back(r.id);
    }
    send(protoPB::GameEvent, Event(protoPB::Evt_FlySpellExplosion, boom));
    // The blows go to exactly the roles named in the message, after it is sent. The callback may
    // be empty.
    if (hit) {
        for (std::int32_t id : struck) hit(id, f.damage);
    }
}

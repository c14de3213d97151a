#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "protocol/protoPB.pb.h"
#include "tools/standin/lib/StandinArena.h"

// One room's spells on the server's simulation: a flying spell flies its
// course and explodes on the first role or wall in its path (or at its
// end); a ground spell ends after its duration.
class StandinSpells {
  public:
    // How near a role must come for a flying spell to hit it, and the blast's reach.
    static constexpr float kHitRadius = 8.0f;
    static constexpr float kBlastRadius = 14.0f;

    using Send = std::function<void(protoPB::EClientMsg, const std::vector<std::uint8_t>&)>;
    struct Role {
        std::int32_t id = 0;
        float x = 0.0f, y = 0.0f;
    };
    // The roles in the blast; the caller applies the blow to its own pawns.
    using Hit = std::function<void(std::int32_t id, std::int32_t value)>;

    // The direction towards the nearest role in reach, or `fallback`.
    static protoPB::Vector Aim(float x, float y, std::int32_t caster, float reach,
                               const std::vector<Role>& roles, const protoPB::Vector& fallback);

    void Fly(const protoPB::SkillEffect& se, const protoPB::SkillJsonStruct& record, std::int32_t caster);
    void Ground(const protoPB::SkillEffect& se, const protoPB::SkillJsonStruct& record, double now);
    void Tick(double now, const StandinArena& arena, const std::vector<Role>& roles, const Send& send,
              const Hit& hit);
    std::size_t Flying() const { return flying_.size(); }
    std::size_t Lying() const { return ground_.size(); }

  private:
    struct Flight {
        std::int32_t id = 0;
        protoPB::EPropType type = protoPB::PropNone;
        std::int32_t caster = 0;
        std::int32_t damage = 0;
        float x = 0.0f, y = 0.0f, dx = 0.0f, dy = 0.0f;
        float speed = 0.0f, left = 0.0f;
    };
    struct Lie {
        std::int32_t id = 0;
        protoPB::EPropType type = protoPB::PropNone;
        double endAt = 0.0;
    };

    void Explode(const Flight& f, const std::vector<Role>& roles, const Send& send, const Hit& hit);

    std::vector<Flight> flying_;
    std::vector<Lie> ground_;
    double last_ = -1.0;
};

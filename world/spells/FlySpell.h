#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "protocol/protoPB.pb.h"

class Pawn;

// A flying spell: flies from the cast point for its distance at height 10,
// then waits there until the server makes it explode.
class FlySpell final : public engine::Component {
  public:
    static constexpr float kFlyHeight = 10.0f;

    std::int32_t Id = 0;

    void Init(const protoPB::SkillEffect& se, const protoPB::SkillJsonStruct& si);
    void SetObjDirection();
    void Explosion(float x, float y, const std::vector<Pawn*>& targets);

    const engine::Vector3& Direction() const { return direction; }
    float FlownDistance() const { return curFlyDistance; }
    bool Flying() const { return flySpeed > 0.0f && curFlyDistance < skItem.flydistance(); }

    void Update() override;

    static void RegisterType();

  private:
    engine::Vector3 direction{0.0f};
    float flySpeed = 0.0f;
    float curFlyDistance = 0.0f;
    protoPB::SkillJsonStruct skItem;
};

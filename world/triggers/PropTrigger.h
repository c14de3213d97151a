#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "protocol/protoPB.pb.h"

class GameScene;
class Role;

// A trap laid by a prop: reports the local player stepping on it (never its
// layer's own steps) and blasts when the server confirms.
class PropTrigger final : public engine::Component {
  public:
    std::int32_t ID = 0;
    protoPB::EPropType Type = protoPB::PropNone;
    std::int32_t Power = 0;
    std::int32_t OpRoleID = -1;

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;

    void RequestOnPropTrigger(const Role& opRole) const;
    void PlayEffect();
    void SetData(std::int32_t opRoleId, std::int32_t newId, protoPB::EPropType pType);
    float Height() const { return height; }

    // The drop of a trap prop: a copy of its template under the match's trap
    // root at (x, 0, y), registered by its id. Null when nothing was laid or
    // its id was taken.
    static PropTrigger* Lay(GameScene& gs, const protoPB::SkillEffect& se, std::int32_t opRoleId,
                            std::int32_t id);

    static void RegisterType();

  private:
    float height = 0.0f;
};

#pragma once

#include "engine/core/Handle.h"
#include "world/actors/Pawn.h"

class AIAniState;
class MovementComponent;

// A computer-driven pawn: the server walks it, the pawn table sizes its
// blood, and its head-top bar is black.
class AIPawn final : public Pawn {
  public:
    void Init(GameScene& gs, protoPB::EPawnType type, float maxSpeed,
              const engine::Vector3& initPos) override;
    void SetAniState(int state) override;
    std::int32_t GetCurLevelMaxBlood() const override;
    // Leaves the registry at once, then the death effect and the object go.
    void Dead() override;

    MovementComponent* MoveComp() const { return moveComp.Get(); }
    AIAniState* AniState() const { return aniState.Get(); }

    void OnDestroy() override;

    static void RegisterType();

  private:
    void LeaveRegistry();

    engine::Handle<MovementComponent> moveComp;
    engine::Handle<AIAniState> aniState;
};

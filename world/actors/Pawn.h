/*
 * Declares the base that gives an actor its bar, hit flash and per-actor components. Init must run
 * before the accessors are of use, since until then the component pointers are null. Derived
 * classes replace the virtual methods, as Role does for Init, Dead and the blood limit, while hits
 * and heals stay common to all pawns.
 */
#pragma once

#include <array>
#include <memory>
#include <string>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/TemplateRef.h"
#include "world/actors/Target.h"
#include "world/effects/BufferComponent.h"
#include "world/effects/PropEffectComponent.h"

namespace engine {
class Renderer;
}
class GameScene;
class OperationComponent;
class RoleTop;
class RoleWalkSoundComp;

// A living actor: its per-actor components, hits, heals and deaths, and the
// blood its head-top bar shows. The per-actor parts are made in Init, one
// line each.
class Pawn : public Target {
  public:
    // Coloured ticks per flash. The count is even, so a full flash ends where the two-colour cycle
    // began.
    static constexpr std::int32_t flashTimes = 6;
    static constexpr const char* kFlashTimer = "FlashOutline";

    std::string PawnName;
    engine::Handle<RoleWalkSoundComp> WalkSoundComp;
    // 0 means no config record; Dead() then plays no effect.
    std::int32_t PawnCfgId = 0;
    engine::TemplateRef beAttackedEffect;
    engine::TemplateRef roleTopPrefab;
    engine::Handle<engine::Renderer> defaultMesh;

    // An override has to call this one before it uses the bar or OpComp().
    virtual void Init(GameScene& gs, protoPB::EPawnType type, float maxSpeed, const engine::Vector3& initPos);
    virtual void SetAniState(int /*state*/) {}
    virtual std::int32_t GetCurLevelMaxBlood() const { return 0; }
    virtual void Dead();

    void BeAttacked(std::int32_t val);
    void Heal(std::int32_t val);
    void BeDelayAttackDone(protoPB::EPropType pType);
    // The head-top bar, then the actor.
    void Destroy();
    void SetRootBoneDirection(const engine::Quaternion& rotation);

    protoPB::EPawnType PawnType() const { return pawnType; }
    GameScene* MainScene() const;
    std::int32_t PawnId() const { return TargetID; }
    OperationComponent* OpComp() const;
    PropEffectComponent* PropEffectComp() const { return propEffectComp.get(); }
    BufferComponent* BufferComp() const { return bufferComp.get(); }
    float Height() const;
    const engine::Vector3& GetRoleSize() const { return roleSize; }
    RoleTop* GetRoleTopComp() const;
    int FlashColorIndex() const { return colorIndex; }

    void OnDestroy() override;

  protected:
    engine::Handle<OperationComponent> operationComponent;
    // Owned here and built with a reference to this pawn, so they must not outlive it.
    std::unique_ptr<PropEffectComponent> propEffectComp;
    std::unique_ptr<BufferComponent> bufferComp;
    // Full extents, not half: Role halves them for its box cast.
    engine::Vector3 roleSize{10.0f, 16.0f, 10.0f};
    engine::Handle<RoleTop> roleTop;
    engine::Handle<GameScene> gameScene;
    protoPB::EPawnType pawnType = protoPB::PTNone;

  private:
    void FlashOutline();

    // Ticks since the last hit, reset by BeAttacked.
    std::int32_t passTime = 0;
    std::array<engine::Color, 2> flashColors{engine::Color{1, 0, 0, 1}, engine::Color{1, 1, 1, 1}};
    // Runs on across hits; only its parity selects a colour.
    int colorIndex = 0;
};

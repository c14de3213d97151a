#pragma once

#include <memory>
#include <vector>

#include "engine/physics/RaycastHit.h"
#include "world/actors/IBeEffect.h"
#include "world/actors/Pawn.h"
#include "world/actors/RoleActiveState.h"
#include "world/actors/RoleState.h"
#include "world/movement/EDirection.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine
class BagComponent;
class HandPropManager;
class MoveComponent;

// A player: state, walking, bag and prop in hand, the forward box cast and
// the server's effect entries.
class Role : public Pawn, public IBeEffect {
  public:
    static constexpr float checkCollideLength = 5.0f;
    static constexpr const char* kDelayAutoPickUp = "DelayAutoPickUp";

    Role();
    ~Role() override;

    std::int32_t idInRoom = -1;
    EDirection direction = EDirection::Stop;
    std::int32_t Level = 0;

    void Init(GameScene& gs, const protoPB::RoleInfoInRoom& info);
    using Pawn::Init;
    std::int32_t GetCurLevelMaxBlood() const override;
    void Dead() override;
    void DoTriggerEffect(const protoPB::EffectRes& res) override;

    // Back from death: the body, bar, collider and (for the local player) the
    // controls return; a role stealth hides stays hidden.
    void Relive(float x, float y, std::int32_t blood);
    void Hide(bool b);
    bool CanOp() const;
    void UseProp(protoPB::EPropType type);
    bool ForwardBoxRayCast(engine::RaycastHit& hit, const char* layer) const;
    bool RayCastCheckCollide() const;
    // How far the forward cast travels before a "Static" obstacle; infinite when none is ahead.
    float WallDistance() const;

    // The direction pad.
    void Move(EDirection drt);
    void SetDirection(EDirection drt);
    void ProxyMove(const protoPB::OpMove& moveData);
    // The operate button: the clip, then the request on the nearest object.
    void PlayOperateAnime();
    void Operate();
    // The reach box's entry: one pick-up request later this frame at most.
    void AutoPickUp();
    void DelayAutoPickUp();
    void ProxyOpAnime();

    BagComponent* BagComp() const { return bagComponent.get(); }
    BagComponent* GetBagComp() const { return bagComponent.get(); }
    HandPropManager* HandPropMng() const { return handPropMnger.get(); }
    HandPropManager* GetHandPropManager() const { return handPropMnger.get(); }
    RoleState* AnimeState() const { return animeState.get(); }
    bool IsLocalRole() const { return isLocalRole; }
    RoleActiveState& ActiveState() { return activeState; }
    const RoleActiveState& ActiveState() const { return activeState; }
    MoveComponent* GetMoveComp() const;

    void Awake() override;

    static void RegisterType();

  private:
    bool isLocalRole = false;
    engine::Handle<engine::Transform> raycastOrginBack;
    engine::Handle<engine::Transform> raycastOrginFront;
    std::unique_ptr<RoleState> animeState;
    engine::Handle<MoveComponent> moveComponent;
    std::unique_ptr<BagComponent> bagComponent;
    RoleActiveState activeState;
    std::unique_ptr<HandPropManager> handPropMnger;
    engine::Handle<engine::GameObject> ghost;
    // From a death to the revival: the children it switched off, to switch on again.
    std::vector<engine::Handle<engine::GameObject>> shownAtDeath;
    bool buried = false;

    void Bury();
    void Unbury();
};

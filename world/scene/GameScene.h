#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/core/TemplateRef.h"
#include "protocol/protoPB.pb.h"

class AIManager;
class CameraFollower;
class ColliderSpellManager;
class FlySpellManager;
class GameEventComponent;
class GameMainUI;
class MapPropComp;
class Package;
class Pawn;
class Role;
class Target;
class TriggerManager;
class TriggerOpManager;

// The controller of a match scene: registries, the six match handlers, the
// map, the local role's binding to camera, listener and HUD, and the
// lookups every match component finds its actors by.
class GameScene final : public engine::Component {
  public:
    // The room being entered; the lobby writes it before the scene loads.
    static inline protoPB::EGameType GameType = protoPB::GTNone;
    // Handlers in registration order (removed in the same order).
    static const std::vector<protoPB::EClientMsg>& HandlerCodes();

    GameScene();
    ~GameScene() override;

    engine::TemplateRef rolePrefab;
    engine::Handle<engine::GameObject> mainUI;
    engine::Handle<engine::GameObject> PropPointTargetRoot;
    engine::Handle<engine::GameObject> PropTriggerRoot;
    engine::Handle<engine::GameObject> MainPlane;
    engine::Handle<engine::GameObject> aiMapRoot;

    GameMainUI* MainSceneUI() const { return gameMainUIObj.Get(); }
    MapPropComp* PropMap() const { return mapPropComp.get(); }
    const std::map<std::int32_t, engine::Handle<engine::GameObject>>& RoleDict() const { return roleMap; }
    Role* LocalRole() const;
    GameEventComponent* GameEventComp() const { return gameEventComp.get(); }
    TriggerManager* SceneTriggerMng() const { return triggerMnger.get(); }
    TriggerOpManager* TriggerOpMng() const { return triggerOpManager.get(); }
    AIManager* AIMng() const { return aiManager.get(); }
    FlySpellManager* FlySpellMng() const { return flySpellMng.get(); }
    ColliderSpellManager* ColliderSpellMng() const { return colliderSpellMng.get(); }

    // Message handlers.
    void NewRoleIn(const Package& pkg);
    void OperateRes(const Package& pkg);
    void GameEvent(const Package& pkg);
    void InitMapData(const Package& pkg);
    void DoAIAction(const Package& pkg);
    void InitAllAI(const Package& pkg);

    void RequestMapInfo();
    void RequestAIData();

    Role* GetRole(std::int32_t idInRoom) const;
    Role* GetOtherRole(std::int32_t idInRoom) const;
    Pawn* GetPawn(std::int32_t id) const;
    Pawn* GetOtherPawn(std::int32_t id) const;
    // Another player leaves: its role is destroyed and its id freed. False
    // when no other player has that id (the local role is never removed).
    bool RemoveRole(std::int32_t idInRoom);
    Target* FindTarget(protoPB::ETargetType type, std::int32_t targetId) const;
    void DoEffect(const google::protobuf::RepeatedPtrField<protoPB::EffectRes>& effectList,
                  std::int32_t parentId, protoPB::ETargetType parentType);

    static void LoadLobbyScene();
    // The guardian ghost's death: its effect over the prop, then the prop removed.
    engine::Routine DelayGhostDeadEffect(protoPB::GEGuardianGhostDead ggd);

    void Start() override;
    void OnDestroy() override;

    static void RegisterType();

  private:
    void InitRoleDatas(const google::protobuf::RepeatedPtrField<protoPB::RoleInfoInRoom>& roles);
    // A role copy initialised from the record; null when the template cannot make one.
    Role* MakeRole(const protoPB::RoleInfoInRoom& info, bool renameWithId);
    void SetLocalRole(engine::GameObject& roleObj);
    void AddRoleInMap(std::int32_t id, engine::GameObject& obj);
    void BuildTriggerRegistries();

    engine::Handle<Role> localRole;
    engine::Handle<CameraFollower> cameraFollower;
    std::map<std::int32_t, engine::Handle<engine::GameObject>> roleMap;
    std::unique_ptr<AIManager> aiManager;
    std::unique_ptr<MapPropComp> mapPropComp;
    std::unique_ptr<GameEventComponent> gameEventComp;
    std::unique_ptr<TriggerOpManager> triggerOpManager;
    std::unique_ptr<TriggerManager> triggerMnger;
    engine::Handle<GameMainUI> gameMainUIObj;
    std::unique_ptr<FlySpellManager> flySpellMng;
    std::unique_ptr<ColliderSpellManager> colliderSpellMng;
    // The handler codes this hub registered, in registration order.
    std::vector<protoPB::EClientMsg> registered;
};

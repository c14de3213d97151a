#pragma once

#include <functional>
#include <map>

#include "engine/core/Handle.h"
#include "protocol/protoPB.pb.h"

class GameScene;

// The game-event table of a match: the server's pushed events (mission
// start, deaths, revivals, leavers, the end, delayed results, spawns) by
// their type. Made by the hub when its scene starts; lives with it.
class GameEventComponent {
  public:
    using GameEventCallBack = std::function<void(const protoPB::GameEventPackage&)>;

    explicit GameEventComponent(GameScene& gScene);

    // The handler of pkg's type; a type outside the table is ignored.
    void Dispose(const protoPB::GameEventPackage& pkg);
    bool HasHandler(protoPB::EGameEvent type) const { return eventCallBack.count(type) != 0; }
    bool GameOverShown() const { return gameOverShown; }

  private:
    void StartMission(const protoPB::GameEventPackage& pkg);
    void RoleDeadEvent(const protoPB::GameEventPackage& pkg);
    void ChangeBuffer(const protoPB::GameEventPackage& pkg);
    void RoleRelive(const protoPB::GameEventPackage& pkg);
    void RoleExitRoom(const protoPB::GameEventPackage& pkg);
    void GameOver(const protoPB::GameEventPackage& pkg);
    void DelayAttackDone(const protoPB::GameEventPackage& pkg);
    void DelayTargetCheckDone(const protoPB::GameEventPackage& pkg);
    void GuardianGhostDead(const protoPB::GameEventPackage& pkg);
    void FlySpellExplosion(const protoPB::GameEventPackage& pkg);
    void SpawnPropEvent(const protoPB::GameEventPackage& pkg);
    void SpawnMaterialEvent(const protoPB::GameEventPackage& pkg);
    void DestroySpell(const protoPB::GameEventPackage& pkg);

    void ColourRoles();
    void PlaceRoles(const protoPB::GEStartMission& start);

    engine::Handle<GameScene> gameScene;
    std::map<protoPB::EGameEvent, GameEventCallBack> eventCallBack;
    // One result per match: a repeated game-over would pay twice.
    bool gameOverShown = false;
};

#pragma once

#include <cstdint>
#include <functional>
#include <map>

#include "engine/core/Handle.h"
#include "protocol/protoPB.pb.h"

class AIPawn;
class GameScene;

// The match's computer-driven pawns by id, and the server's actions on them.
class AIManager {
  public:
    explicit AIManager(GameScene& gs);

    void DoAIAction(const protoPB::AIAction& action);
    // Null when the pawn is not made (no template, or an id that is a player's).
    AIPawn* SpawnAIPawn(const protoPB::AIActionSpawnAI& sa);
    AIPawn* GetAIPawn(std::int32_t Id) const;
    // A pawn that goes leaves the registry; a newer pawn under its id stays.
    void Forget(std::int32_t Id, const AIPawn& pawn);
    std::size_t Count() const { return pawnDict.size(); }

  private:
    void SpawnAI(const protoPB::AIAction& action);
    void MoveTo(const protoPB::AIAction& action);
    void Idle(const protoPB::AIAction& action);
    void Attack(const protoPB::AIAction& action);
    bool IsPlayerId(std::int32_t id) const;

    GameScene* gameScene;
    std::map<std::int32_t, engine::Handle<AIPawn>> pawnDict;
    std::map<protoPB::EAIActionType, void (AIManager::*)(const protoPB::AIAction&)> actionCallBack;
};

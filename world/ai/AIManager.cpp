/*
 * Turns the server's AI actions into calls on the pawns they name. DoAIAction picks a handler by
 * action type; the handler parses the payload, looks the pawn up by id and drives its
 * MovementComponent. SpawnAIPawn fills the id map those lookups use. A move, idle or attack for a
 * pawn that is unknown or gone is dropped silently, while a payload that does not parse is logged
 * first.
 */
#include "world/ai/AIManager.h"

#include "data/Global.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/platform/Log.h"
#include "net/Client.h"
#include "world/actors/ERoleAnimeState.h"
#include "world/ai/AIPawn.h"
#include "world/ai/MovementComponent.h"
#include "world/scene/GameScene.h"

namespace {

// The wire's flat y becomes the world's z, and the height is 0: (3, 8) turns into (3, 0, 8).
engine::Vector3 Ground(const protoPB::Vector& v) {
    return {v.x(), 0.0f, v.y()};
}

template <typename Message>
bool Parse(Message& m, const protoPB::AIAction& action) {
    if (m.MergeFromString(action.data())) return true;
    engine::Log::Error("bad " + m.GetTypeName() + " in AI action");
    return false;
}

}  // namespace

AIManager::AIManager(GameScene& gs) : gameScene(&gs) {
    actionCallBack = {{protoPB::SpawnAI, &AIManager::SpawnAI},
                      {protoPB::AIMove, &AIManager::MoveTo},
                      {protoPB::AIIdel, &AIManager::Idle},
                      {protoPB::AIAttackAction, &AIManager::Attack}};
}

void AIManager::DoAIAction(const protoPB::AIAction& action) {
    const auto it = actionCallBack.find(action.type());
    if (it == actionCallBack.end()) {
        // The name is empty for a number the enum does not define, so the log falls back to the
        // number itself.
        const std::string& name = protoPB::EAIActionType_Name(action.type());
        engine::Log::Error("can't find action type:" + (name.empty() ? std::to_string(action.type()) : name));
        return;
    }
    (this->*(it->second))(action);
}

bool AIManager::IsPlayerId(std::int32_t id) const {
    if (gameScene->GetRole(id) != nullptr) return true;
    const Client* client = Client::GetInstance();
    // The client's own id counts as a player's even while the scene has no role under it.
    return client != nullptr && client->idInRoom == id;
}

AIPawn* AIManager::SpawnAIPawn(const protoPB::AIActionSpawnAI& sa) {
    // Lookups find players first: a pawn under a player's id would hide
    // behind the player, and its death would kill the player.
    if (IsPlayerId(sa.aipawnid())) {
        engine::Log::Error("ai pawn id is a player's: " + std::to_string(sa.aipawnid()));
        return nullptr;
    }
    const auto tmpl = Global::Instance().PawnData.GetPrefab(sa.aitype());
    if (!tmpl) {
        engine::Log::Error("ai prefab is null " + std::to_string(sa.aitype()));
        return nullptr;
    }
    engine::GameObject* copy = engine::Object::Instantiate(*tmpl);
    AIPawn* pawn = copy ? copy->GetComponent<AIPawn>() : nullptr;
    if (pawn == nullptr) {
        engine::Log::Error("ai prefab without AIPawn " + std::to_string(sa.aitype()));
        if (copy) engine::Object::DestroyImmediate(*copy);
        return nullptr;
    }
    pawn->PawnCfgId = sa.aitype();
    // The id joins the name in the form Target::IdFromName reads: a copy named "Wolf" with id 7
    // becomes "Wolf-7". This comes before Init, which therefore sees the full name.
    copy->SetName(copy->name() + "-" + std::to_string(sa.aipawnid()));
    // A reused id is a new pawn: the old one goes first.
    if (AIPawn* old = GetAIPawn(sa.aipawnid())) old->Destroy();
    pawnDict.erase(sa.aipawnid());
    pawn->Init(*gameScene, protoPB::PTAI, sa.maxspeed(), Ground(sa.position()));
    // Filed under the pawn's own TargetID, the same field it later passes to Forget.
    pawnDict[pawn->TargetID] = engine::Handle<AIPawn>(pawn);
    return pawn;
}

AIPawn* AIManager::GetAIPawn(std::int32_t Id) const {
    const auto it = pawnDict.find(Id);
    return it == pawnDict.end() ? nullptr : it->second.Get();
}

void AIManager::Forget(std::int32_t Id, const AIPawn& pawn) {
    const auto it = pawnDict.find(Id);
    // The entry goes if it holds this very pawn or an empty handle. When id 7 has been spawned
    // again, a late OnDestroy of the old pawn finds the newer one here and leaves it in place.
    if (it != pawnDict.end() && (it->second.Get() == &pawn || !it->second)) pawnDict.erase(it);
}

void AIManager::SpawnAI(const protoPB::AIAction& action) {
    protoPB::AIActionSpawnAI sa;
    if (Parse(sa, action)) SpawnAIPawn(sa);
}

void AIManager::MoveTo(const protoPB::AIAction& action) {
    protoPB::AIActionMove mv;
    if (!Parse(mv, action)) return;
    AIPawn* pawn = GetAIPawn(mv.aipawnid());
    MovementComponent* move = pawn ? pawn->MoveComp() : nullptr;
    if (move) move->UpdateMoveData(Ground(mv.velocity()), Ground(mv.curposition()), Ground(mv.targetpos()));
}

void AIManager::Idle(const protoPB::AIAction& action) {
    protoPB::AIIdle idle;
    if (!Parse(idle, action)) return;
    AIPawn* pawn = GetAIPawn(idle.aipawnid());
    MovementComponent* move = pawn ? pawn->MoveComp() : nullptr;
    if (move) move->StopMove(engine::Vector3(idle.idelx(), 0.0f, idle.idely()));
}

void AIManager::Attack(const protoPB::AIAction& action) {
    protoPB::AIAttack attack;
    if (!Parse(attack, action)) return;
    AIPawn* pawn = GetAIPawn(attack.aipawnid());
    MovementComponent* move = pawn ? pawn->MoveComp() : nullptr;
    if (move == nullptr) return;
    // Unlike StopMove, this asks for no Idle animation, so Attack is the one state requested here.
    move->StopMoveImmediately(engine::Vector3(attack.x(), 0.0f, attack.y()));
    pawn->SetAniState(static_cast<int>(ERoleAnimeState::Attack));
}

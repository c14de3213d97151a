/*
 * Applies pushed match events to the scene. The constructor maps an event type to a member
 * handler; Dispose finds the handler, which parses the package's data into its own message type
 * before it changes anything. Handlers then look up roles, pawns and managers through the
 * GameScene handle, and when one is missing they skip the step that needs it. Between events the
 * component itself remembers only whether a result box has been shown; the rest of the state lives
 * in the scene and its managers.
 */
#include "world/scene/GameEventComponent.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "data/Global.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Log.h"
#include "frontend/boxes/MsgBoxManager.h"
#include "frontend/boxes/ResultBox.h"
#include "net/Client.h"
#include "world/actors/Role.h"
#include "world/effects/BufferComponent.h"
#include "world/effects/PropEffectComponent.h"
#include "world/hud/GameMainUI.h"
#include "world/hud/RoleTop.h"
#include "world/movement/MoveComponent.h"
#include "world/props/BagComponent.h"
#include "world/props/GameStartComp.h"
#include "world/props/MapPropComp.h"
#include "world/scene/GameScene.h"
#include "world/spells/ColliderSpellManager.h"
#include "world/spells/FlySpell.h"
#include "world/spells/FlySpellManager.h"
#include "world/triggers/TriggerManager.h"

namespace {

// Merges the event's body into m; a body that does not parse is logged and the event dropped.
template <typename Message>
bool ParseEvent(Message& m, const protoPB::GameEventPackage& pkg) {
    // Callers pass a fresh message, so merging gives the same result as parsing. Success only
    // means the bytes are well formed: a field that was left out reads as its default, so the
    // handlers still test ids and has_ flags afterwards.
    if (m.MergeFromString(pkg.data())) return true;
    engine::Log::Warning(protoPB::EGameEvent_Name(pkg.eventtype()) + " whose body does not parse as " +
                         m.GetTypeName());
    return false;
}

// A stream prints up to six significant digits and drops trailing zeros, so 1.5 is logged as "1.5"
// where std::to_string would give "1.500000".
std::string DecimalText(float v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

// A float field can carry NaN or infinity through a successful parse. Both are stopped here before
// they reach a role's position.
bool Finite(float x, float y) {
    return std::isfinite(x) && std::isfinite(y);
}

// True when a new result box is up: the manager, its template or its box may be missing.
bool ShowResultBox(const protoPB::GameResult& result) {
    MsgBoxManager* boxes = MsgBoxManager::Instance();
    if (boxes == nullptr) return false;
    // Remembers the box that was current before the call. If ShowMsgBox leaves it in place, shown
    // equals before and the function returns false, so an old box is not taken for the new one.
    const UIMsgBox* before = boxes->curMsgBox.Get();
    boxes->ShowMsgBox(EMsgBoxType::ResultBox, MsgParam::WithExtensionData("游戏结束", result));
    const UIMsgBox* shown = boxes->IsBoxShown() ? boxes->curMsgBox.Get() : nullptr;
    return shown != nullptr && shown != before && dynamic_cast<const ResultBox*>(shown) != nullptr;
}

}  // namespace

GameEventComponent::GameEventComponent(GameScene& gScene) : gameScene(&gScene) {
    using Handler = void (GameEventComponent::*)(const protoPB::GameEventPackage&);
    const std::pair<protoPB::EGameEvent, Handler> table[] = {
        {protoPB::Evt_StartMission, &GameEventComponent::StartMission},
        {protoPB::Evt_RoleDead, &GameEventComponent::RoleDeadEvent},
        {protoPB::Evt_ChangeBufferState, &GameEventComponent::ChangeBuffer},
        {protoPB::Evt_RoleRelive, &GameEventComponent::RoleRelive},
        {protoPB::Evt_RoleExitRoom, &GameEventComponent::RoleExitRoom},
        {protoPB::Evt_GameOver, &GameEventComponent::GameOver},
        {protoPB::Evt_DelayAttack, &GameEventComponent::DelayAttackDone},
        {protoPB::Evt_DelayCheckTarget, &GameEventComponent::DelayTargetCheckDone},
        {protoPB::Evt_GuardianGhostDead, &GameEventComponent::GuardianGhostDead},
        {protoPB::Evt_FlySpellExplosion, &GameEventComponent::FlySpellExplosion},
        {protoPB::Evt_SpawnProp, &GameEventComponent::SpawnPropEvent},
        {protoPB::Evt_SpawnMaterial, &GameEventComponent::SpawnMaterialEvent},
        {protoPB::Evt_DestroySpell, &GameEventComponent::DestroySpell},
    };
    for (const auto& entry : table) {
        const Handler handler = entry.second;
        // The lambda holds this, so the component must stay at one address for as long as the map
        // is used; GameScene keeps it behind a unique_ptr. The handler pointer is copied because
        // table ends with the constructor.
        eventCallBack.emplace(
            entry.first, [this, handler](const protoPB::GameEventPackage& pkg) { (this->*handler)(pkg); });
    }
}

void GameEventComponent::Dispose(const protoPB::GameEventPackage& pkg) {
    const auto it = eventCallBack.find(pkg.eventtype());
    // The scene handle is tested here, once for all handlers, which is what lets them dereference
    // gameScene without a check of their own.
    if (it != eventCallBack.end() && gameScene) it->second(pkg);
}

// The wall, HUD, mission box and triggers are optional one by one: a missing one skips its own
// step, and the timer still starts as long as there is a HUD.
void GameEventComponent::StartMission(const protoPB::GameEventPackage& pkg) {
    engine::Log::Info("StartMission");
    protoPB::GEStartMission start;
    if (!ParseEvent(start, pkg)) return;
    GameScene& gs = *gameScene;
    ColourRoles();
    PlaceRoles(start);
    if (auto* wall = gs.GetComponent<GameStartComp>()) wall->Init();
    GameMainUI* ui = gs.MainSceneUI();
    if (ui) ui->EnableUseProp();
    // A missing mission text must not keep the clock from starting.
    if (MsgBoxManager* boxes = MsgBoxManager::Instance(); boxes == nullptr || !boxes->ShowMission(1)) {
        engine::Log::Warning("mission text not shown; the match starts without it");
    }
    if (TriggerManager* triggers = gs.SceneTriggerMng()) triggers->EnableReadyTrigger(false);
    if (ui) ui->TimerStart(start.gametime());
}

void GameEventComponent::ColourRoles() {
    GameScene& gs = *gameScene;
    const Global& global = Global::Instance();
    // RoleDict holds the other players, so the local role gets its colour separately below.
    // GetOtherRole gives null for an entry whose object is gone, and that entry is passed over.
    for (const auto& [id, obj] : gs.RoleDict()) {
        const Role* role = gs.GetOtherRole(id);
        if (RoleTop* top = role ? role->GetRoleTopComp() : nullptr) top->SetRoleColor(global.GetColor(id));
    }
    if (const Role* local = gs.LocalRole()) {
        if (RoleTop* top = local->GetRoleTopComp()) top->SetRoleColor(global.GetColor(local->idInRoom));
    }
}

void GameEventComponent::PlaceRoles(const protoPB::GEStartMission& start) {
    GameScene& gs = *gameScene;
    for (const auto& pos : start.rolepos()) {
        Role* role = gs.GetRole(pos.roleid());
        // A role that is unknown or has no position in the message stays where it is; the
        // remaining ones are still placed.
        if (role == nullptr || !pos.has_position()) continue;
        const float x = pos.position().x();
        const float y = pos.position().y();
        if (!Finite(x, y)) {
            engine::Log::Warning("start position that is not a number for role " +
                                 std::to_string(pos.roleid()));
            continue;
        }
        // The message's flat point maps to the ground plane: its y becomes the world z and the
        // height is 0, so (3, 7) moves the role to (3, 0, 7).
        if (MoveComponent* move = role->GetMoveComp()) move->Flash(engine::Vector3(x, 0.0f, y));
        engine::Log::Info(DecimalText(x) + ":" + DecimalText(y));
    }
}

void GameEventComponent::RoleDeadEvent(const protoPB::GameEventPackage& pkg) {
    protoPB::GERoleDead dead;
    if (!ParseEvent(dead, pkg)) return;
    GameScene& gs = *gameScene;
    Pawn* pawn = gs.GetPawn(dead.roleid());
    if (pawn == nullptr) return;
    // Only the local player's own death empties the local bag, not a pawn sharing its id.
    Role* local = gs.LocalRole();
    // Compares the objects rather than the ids, so the bag is touched only when the lookup really
    // returned the local role.
    const bool localDied = local != nullptr && pawn == local;
    pawn->Dead();
    MapPropComp* map = gs.PropMap();
    for (const auto& drop : dead.props()) {
        const auto type = drop.prop().proptype();
        // Map and bag are handled independently. A drop with propid 0 and count 2 is not put on
        // the map, yet the local player's bag still loses 2 of that type.
        if (map && type != protoPB::PropNone && drop.propid() != 0 && drop.has_position())
            map->SpawnProp(drop);
        if (!localDied) continue;
        // Only a count of 1 or more is a removal; 0 or a negative count must not reach TakeOut.
        if (drop.prop().count() < 1) {
            engine::Log::Warning("dropped prop with count " + std::to_string(drop.prop().count()) +
                                 " ignored");
            continue;
        }
        if (BagComponent* bag = local->BagComp()) bag->TakeOut(type, drop.prop().count());
    }
    // Materials go to the map alone; the bag is not changed for them. An id of 0 or less, or a
    // missing position, skips the entry.
    for (const auto& mm : dead.materials()) {
        if (map && mm.materialid() > 0 && mm.has_position()) map->SpawnMaterial(mm);
    }
}

void GameEventComponent::ChangeBuffer(const protoPB::GameEventPackage& pkg) {
    protoPB::GEBufferStateDone done;
    if (!ParseEvent(done, pkg) || done.roleid() < 0) return;
    // Uses GetRole, not GetPawn, so computer-driven pawns are not reached by this event. A
    // negative id is dropped before the lookup, while 0 is still looked up.
    Role* role = gameScene->GetRole(done.roleid());
    if (BufferComponent* buffer = role ? role->BufferComp() : nullptr) buffer->BufferDone(done.proptyep());
}

void GameEventComponent::RoleRelive(const protoPB::GameEventPackage& pkg) {
    protoPB::GERoleRelive relive;
    if (!ParseEvent(relive, pkg)) return;
    Role* role = gameScene->GetRole(relive.roleid());
    if (role == nullptr) return;
    if (!Finite(relive.x(), relive.y())) {
        engine::Log::Warning("revival point that is not a number for role " +
                             std::to_string(relive.roleid()));
        return;
    }
    // Blood is held between 1 and the role's maximum for its level. With a maximum of 100, 0
    // becomes 1, 80 stays and 150 becomes 100. A maximum of 0 or less sets no upper limit.
    std::int32_t blood = std::max(relive.blood(), 1);
    if (const std::int32_t most = role->GetCurLevelMaxBlood(); most > 0 && blood > most) {
        engine::Log::Warning("revival blood " + std::to_string(blood) + " above the most " +
                             std::to_string(most));
        blood = most;
    }
    role->Relive(relive.x(), relive.y(), blood);
}

void GameEventComponent::RoleExitRoom(const protoPB::GameEventPackage& pkg) {
    protoPB::GEExitRoom exit;
    if (!ParseEvent(exit, pkg)) return;
    // The local role is bound to the pad, the camera and the HUD: it leaves only with the scene.
    if (const Client* client = Client::GetInstance(); client && client->IsLocalRole(exit.roomid())) {
        engine::Log::Warning("exit of the local player ignored: " + std::to_string(exit.roomid()));
        return;
    }
    // The roomid field is used as the leaver's id within the room. A second exit for the same id
    // finds no entry in the role map and changes nothing.
    gameScene->RemoveRole(exit.roomid());
}

void GameEventComponent::GameOver(const protoPB::GameEventPackage& pkg) {
    engine::Log::Info("GameOver");
    protoPB::GameResult result;
    if (!ParseEvent(result, pkg) || result.roleid() < 1) return;
    if (gameOverShown) {
        engine::Log::Warning("second game over ignored: the result was given once");
        return;
    }
    if (!ShowResultBox(result)) {
        engine::Log::Warning("game over without a result box on screen");
        return;
    }
    // Set only once the box is confirmed on screen. After a failed attempt the flag stays false,
    // so a later game-over event can still show the result.
    gameOverShown = true;
}

void GameEventComponent::DelayAttackDone(const protoPB::GameEventPackage& pkg) {
    protoPB::GEDelayAttackDone done;
    if (!ParseEvent(done, pkg) || done.roleid() < 1) return;
    // GetPawn also covers computer-driven pawns, so their delayed attacks end here too.
    if (Pawn* pawn = gameScene->GetPawn(done.roleid())) pawn->BeDelayAttackDone(done.proptype());
}

void GameEventComponent::DelayTargetCheckDone(const protoPB::GameEventPackage& pkg) {
    protoPB::GEDelayCheckTargetDone done;
    if (!ParseEvent(done, pkg) || !done.has_skeffect()) return;
    GameScene& gs = *gameScene;
    const protoPB::SkillEffect& effect = done.skeffect();
    const auto record = Global::Instance().PropCfg.GetPropItem(effect.proptype());
    Pawn* user = gs.GetPawn(done.roleid());
    // All three conditions must hold before anything is applied: a configured prop, a user still
    // in the scene and a check without error. Otherwise the spell below is left alone as well.
    if (!record || user == nullptr || effect.error() != protoPB::SE_NoneErr) return;
    // Blood and the lasting effect that the attack's end takes off again.
    if (PropEffectComponent* effects = user->PropEffectComp()) effects->DelayCheckTargetDone(effect);
    // A collider spell is removed only when the check hit at least one target; with an empty
    // target list it stays on the ground.
    if (record->iscollider() && effect.targetid_size() > 0) {
        if (ColliderSpellManager* spells = gs.ColliderSpellMng()) spells->DestroySpell(effect.skillid());
    }
}

void GameEventComponent::GuardianGhostDead(const protoPB::GameEventPackage& pkg) {
    protoPB::GEGuardianGhostDead ggd;
    if (!ParseEvent(ggd, pkg)) return;
    // The work runs as a coroutine on the scene because it waits for the prop to appear. It takes
    // the message by value, since ggd is gone once this handler returns.
    gameScene->StartCoroutine(gameScene->DelayGhostDeadEffect(ggd));
}

void GameEventComponent::FlySpellExplosion(const protoPB::GameEventPackage& pkg) {
    protoPB::GEFlySpellExplosion boom;
    if (!ParseEvent(boom, pkg)) return;
    GameScene& gs = *gameScene;
    FlySpellManager* flying = gs.FlySpellMng();
    FlySpell* spell = flying ? flying->GetSpell(boom.actorid()) : nullptr;
    // Without its flying spell the whole event, ground spells included, is left alone.
    if (spell == nullptr) return;
    std::vector<Pawn*> targets;
    for (const int id : boom.targets()) {
        // Ids that match no pawn are left out, so the list given to Explosion holds no null
        // pointers and may be shorter than the message's list, or empty.
        if (Pawn* pawn = gs.GetPawn(id)) targets.push_back(pawn);
    }
    if (ColliderSpellManager* ground = gs.ColliderSpellMng()) {
        for (const int id : boom.colliderspells()) ground->DestroySpell(id);
    }
    // Explosion must come before Destroy: it works on the spell object that the manager is then
    // told to destroy by its id.
    spell->Explosion(boom.x(), boom.y(), targets);
    flying->Destroy(boom.actorid());
}

void GameEventComponent::SpawnPropEvent(const protoPB::GameEventPackage& pkg) {
    protoPB::GESpawnProp spawn;
    if (!ParseEvent(spawn, pkg)) return;
    // Binding this before the has_newprop test is fine: for an unset submessage protobuf returns a
    // reference to a default instance, not null.
    const auto& prop = spawn.newprop();
    if (!spawn.has_newprop() || !prop.has_prop() || !prop.has_position()) {
        engine::Log::Warning("new prop without its prop or point skipped");
        return;
    }
    if (prop.prop().proptype() == protoPB::PropNone) {
        engine::Log::Warning("new prop of no type skipped: " + std::to_string(prop.propid()));
        return;
    }
    if (MapPropComp* map = gameScene->PropMap()) map->SpawnProp(prop);
}

void GameEventComponent::SpawnMaterialEvent(const protoPB::GameEventPackage& pkg) {
    // The event body is the map material itself, without a wrapping message as the prop event has.
    protoPB::MapMaterial mm;
    if (!ParseEvent(mm, pkg)) return;
    if (!mm.has_material() || !mm.has_position()) {
        engine::Log::Warning("new material without its material or point skipped");
        return;
    }
    if (mm.material().type() == protoPB::MaterialNone) {
        engine::Log::Warning("new material of no type skipped: " + std::to_string(mm.materialid()));
        return;
    }
    if (MapPropComp* map = gameScene->PropMap()) map->SpawnMaterial(mm);
}

void GameEventComponent::DestroySpell(const protoPB::GameEventPackage& pkg) {
    protoPB::GEDestroySpell spell;
    if (!ParseEvent(spell, pkg) || spell.proptype() == protoPB::PropNone) return;
    const auto record = Global::Instance().PropCfg.GetPropItem(spell.proptype());
    // Only props whose configured effect type is PeSpawnAttack have their spell destroyed here.
    // For another type the event is ignored, even if a ground spell has the same id.
    if (!record || record->effecttype() != protoPB::PeSpawnAttack) return;
    if (ColliderSpellManager* ground = gameScene->ColliderSpellMng()) ground->DestroySpell(spell.spellid());
}

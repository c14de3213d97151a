/*
 * Sends an actor's operations to the server and applies the echoes that come back. Sending changes
 * nothing on the actor itself. Echoes given to Enqueue wait in OpQueue until Update takes them
 * off: a player's moves go to Role::ProxyMove, the rest through RoleOperate to a handler that
 * finds scene objects by id and changes bag, scene and animation. Init has to run first, as it
 * sets the pawn, owner and scene handles that the handlers read. Those handles can come back null
 * later, so each use checks them again.
 */
#include "world/actors/OperationComponent.h"
#include "world/triggerops/TriggerOp.h"
#include "world/triggerops/TriggerOpManager.h"
#include "world/triggers/PropTrigger.h"
#include "world/triggers/Trigger.h"
#include "world/triggers/TriggerManager.h"

#include <algorithm>
#include <cmath>

#include "data/Global.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/platform/Log.h"
#include "frontend/boxes/MsgBoxManager.h"
#include "frontend/sound/SoundManager.h"
#include "net/Client.h"
#include "world/actors/ERoleAnimeState.h"
#include "world/actors/OpRangeComp.h"
#include "world/actors/Role.h"
#include "world/effects/PropEffectComponent.h"
#include "world/hud/RoleTop.h"
#include "world/movement/MoveComponent.h"
#include "world/props/BagComponent.h"
#include "world/props/HandPropManager.h"
#include "world/props/MapPropComp.h"
#include "world/props/Prop.h"
#include "world/props/PropMaterial.h"
#include "world/scene/GameScene.h"

namespace {

std::vector<std::uint8_t> Serialised(const google::protobuf::MessageLite& m) {
    const std::string text = m.SerializeAsString();
    return {text.begin(), text.end()};
}

// Merges data into m; a body that does not parse gets a log line naming the echo.
template <typename Message>
bool ParseEcho(Message& m, const std::string& data) {
    // Merging keeps fields set beforehand when the body leaves them out, which PickUpRes relies on
    // for its -1. ParseFromString would clear them first.
    if (m.MergeFromString(data)) return true;
    engine::Log::Warning("operation echo whose body does not parse as " + m.GetTypeName());
    return false;
}

void ShowGain(const std::string& name, std::int32_t count) {
    if (MsgBoxManager* boxes = MsgBoxManager::Instance()) boxes->ShowGetPropMsg(name, count);
}

// Tries the configured name, then the enum's name, then the bare number. A value the enum doesn't
// know has an empty enum name, so a prop 9999 without a record shows as "9999".
std::string PropName(protoPB::EPropType type) {
    const auto record = Global::Instance().PropCfg.GetPropItem(type);
    if (record && !record->name().empty()) return record->name();
    const std::string name = protoPB::EPropType_Name(type);
    return name.empty() ? std::to_string(static_cast<int>(type)) : name;
}

}  // namespace

void OperationComponent::Init(Pawn& p) {
    // Echoes left from an earlier Init belong to the old pawn and must not reach the new one.
    OpQueue.clear();
    pawn = &p;
    // Stays null for a pawn that is not a player; the handlers use that to skip clips and bag
    // changes.
    owner = p.PawnType() == protoPB::PTPlayer ? dynamic_cast<Role*>(&p) : nullptr;
    gameScene = p.MainScene();
    roleSize = p.GetRoleSize();
    operateDistance = 2.0f * roleSize.z;
    const Client* client = Client::GetInstance();
    // Only the local player gets a reach box. The role's TargetID must be set before Init, and the
    // client must exist, or the box is not made.
    if (Role* role = owner.Get(); role && client && client->IsLocalRole(role->TargetID)) CreateOpRange(*role);
}

void OperationComponent::CreateOpRange(Role& role) {
    const auto tmpl = Global::Instance().GetRoleOpRangePrefab();
    if (!tmpl) {
        engine::Log::Error("reach box template missing: the local player cannot operate");
        return;
    }
    engine::GameObject* box = engine::Object::Instantiate(*tmpl, &role.transform());
    if (box == nullptr) return;
    box->transform().SetLocalRotation(engine::QuaternionIdentity);
    auto* range = box->GetComponent<OpRangeComp>();
    if (range == nullptr) {
        engine::Log::Error("reach box template without OpRangeComp");
        // The box already hangs under the role, so it has to be destroyed here or a useless child
        // would stay behind.
        engine::Object::DestroyImmediate(*box);
        return;
    }
    opRangeComp = range;
    range->InitOpRangeComp(role, operateDistance);
}

// Null when nothing is in reach and also when this actor has no reach box, as with every role but
// the local one.
engine::GameObject* OperationComponent::GetTargetInRange() const {
    const OpRangeComp* range = opRangeComp.Get();
    return range ? range->NearestTarget() : nullptr;
}

void OperationComponent::Operate(protoPB::EOpType opType, protoPB::ETargetType targetType,
                                 std::int32_t targetID) {
    const engine::Vector3 p = transform().position();
    protoPB::OpTarget target;
    target.set_targetid(targetID);
    target.set_targettype(targetType);
    target.set_x(p.x);
    // The wire's y is the world's z, because positions are sent on the ground plane: an actor at
    // (3, 1, 7) sends x 3 and y 7.
    target.set_y(p.z);
    SendOperation(opType, target);
}

// Serialises twice: the operation's own message becomes the data field of an OperatePackage, and
// that whole package becomes the body under ReqOperate. RoleOperate unpacks echoes in the same two
// layers. Without a client nothing is sent.
void OperationComponent::SendOperation(protoPB::EOpType opType, const google::protobuf::MessageLite& data) {
    protoPB::OperatePackage op;
    op.set_optype(opType);
    op.set_data(data.SerializeAsString());
    if (Client* client = Client::GetInstance()) client->Send(Package(protoPB::ReqOperate, Serialised(op)));
}

// Only stores the echo; Update applies it later. Collapsing removes moves alone, so a queue full
// of other operations can stay above kQueueCollapseAt.
void OperationComponent::Enqueue(protoPB::OperatePackage op) {
    OpQueue.push_back(std::move(op));
    if (OpQueue.size() > kQueueCollapseAt) CollapseMoves();
}

void OperationComponent::CollapseMoves() {
    // Each move carries the whole position, so only the newest one counts.
    const auto newest = std::find_if(OpQueue.rbegin(), OpQueue.rend(),
                                     [](const auto& op) { return op.optype() == protoPB::Move; });
    // With no move in the queue there is nothing to drop, and newest must not be dereferenced.
    if (newest == OpQueue.rend()) return;
    const protoPB::OperatePackage* keep = &*newest;
    const std::size_t before = OpQueue.size();
    std::deque<protoPB::OperatePackage> kept;
    for (auto& op : OpQueue) {
        // The newest move is told apart by its address, so OpQueue must not change between finding
        // it and this loop. The survivors keep their order: move 1, use, move 2, select, move 3
        // becomes use, select, move 3.
        if (op.optype() != protoPB::Move || &op == keep) kept.push_back(std::move(op));
    }
    OpQueue.swap(kept);
    // Warns once per backlog. Update clears the flag when it finds the queue empty, so a later
    // backlog is logged again.
    if (!collapseLogged && OpQueue.size() < before) {
        collapseLogged = true;
        engine::Log::Warning("echoes come faster than frames for " + gameObject().name() +
                             ": older moves collapsed into the newest");
    }
}

void OperationComponent::Update() {
    Pawn* actor = pawn.Get();
    if (actor == nullptr) return;
    if (OpQueue.empty()) collapseLogged = false;
    Role* role = owner.Get();
    if (actor->PawnType() == protoPB::PTPlayer) {
        // A player pawn whose Role is gone leaves its echoes in the queue untouched.
        if (role == nullptr) return;
        MoveComponent* move = role->GetMoveComp();
        if (role->IsLocalRole()) {
            if (move) move->LocalRoleUpdatePositionByDirection();
            // The local role leaves before the queue is looked at, so nothing in OpQueue is
            // applied to it from here.
            return;
        }
        // Runs before this frame's echoes are applied, so it first works with a move taken from
        // the queue below on the next frame.
        if (move) move->ProxyMoveUpdate();
    }
    if (OpQueue.empty()) return;
    // One echo a frame; a longer queue catches up to its collapse length.
    std::size_t turns = 1;
    // Takes off just the surplus: with 3 echoes above kQueueCollapseAt, 3 are applied now and the
    // queue is back at the threshold. Applying everything at once would play all the clips and
    // effects in one frame.
    if (OpQueue.size() > kQueueCollapseAt) turns = OpQueue.size() - kQueueCollapseAt;
    // An echo may end the actor: its waiting echoes end with it.
    const engine::Handle<OperationComponent> self(this);
    for (; turns > 0 && self.IsAlive() && !OpQueue.empty(); --turns) ApplyQueued();
}

void OperationComponent::ApplyQueued() {
    const Pawn* actor = pawn.Get();
    if (actor == nullptr) return;
    // Moved out and popped before it is applied, so the echo stays valid even if applying it ends
    // this component and its queue.
    protoPB::OperatePackage op = std::move(OpQueue.front());
    OpQueue.pop_front();
    if (actor->PawnType() != protoPB::PTPlayer) {
        // For a pawn that is not a player only prop use has a meaning; its other echoes are
        // already off the queue and are dropped.
        if (op.optype() == protoPB::UseProp) RoleOperate(op);
        return;
    }
    if (Role* role = owner.Get()) ApplyProxyEcho(*role, op);
}

void OperationComponent::ApplyProxyEcho(Role& role, const protoPB::OperatePackage& op) {
    if (op.optype() != protoPB::Move) {
        RoleOperate(op);
        return;
    }
    protoPB::OpMove moveData;
    // A move that doesn't parse is skipped as a whole, so the role never gets a half-read
    // position.
    if (!moveData.ParseFromString(op.data())) {
        engine::Log::Warning("move echo that does not parse for " + gameObject().name());
        return;
    }
    role.ProxyMove(moveData);
}

// Picks the handler by operation type. The owner may be null here, because ApplyQueued also sends
// the prop use of other pawns this way. Where ProxyOpAnime is called it comes before the body is
// parsed, so the clip doesn't depend on a readable body.
void OperationComponent::RoleOperate(const protoPB::OperatePackage& opData) {
    Role* role = owner.Get();
    switch (opData.optype()) {
        case protoPB::None:
            if (role) role->ProxyOpAnime();
            break;
        case protoPB::UseProp:
            UsePropRes(opData);
            break;
        case protoPB::SelectedProp: {
            protoPB::OpSelectProp select;
            if (ParseEcho(select, opData.data()))
                ShowPropInHand(static_cast<protoPB::EPropType>(select.proptype()));
            break;
        }
        case protoPB::OnTrigger:
            OnTriggerRes(opData.data());
            break;
        case protoPB::OperatePickUp:
            if (role) role->ProxyOpAnime();
            PickUpRes(opData.data());
            break;
        case protoPB::OperateTrigger:
            if (role) role->ProxyOpAnime();
            OpTriggerOpRes(opData.data());
            break;
        case protoPB::OnPropTrigger:
            OnPropTriggerRes(opData.data());
            break;
        default:
            // Operate, ChangeState, the local player's own Move, ready plates: nothing to apply.
            break;
    }
}

void OperationComponent::UsePropRes(const protoPB::OperatePackage& opData) {
    protoPB::SkillEffect effect;
    if (!ParseEcho(effect, opData.data())) return;
    // The record decides both the sound and the clip, so an unknown prop ends the whole use,
    // effects included.
    const auto record = Global::Instance().PropCfg.GetPropItem(effect.proptype());
    if (!record) {
        engine::Log::Error(protoPB::EPropType_Name(effect.proptype()) + "is null");
        return;
    }
    if (!record->usesound().empty()) {
        // The point comes off the wire and may be NaN or infinite. Only the sound is skipped then;
        // clip, bag and effects still follow.
        if (!std::isfinite(effect.x()) || !std::isfinite(effect.y())) {
            engine::Log::Warning("use sound skipped: its point is not a number");
        } else if (SoundManager* sounds = SoundManager::Instance()) {
            sounds->Play(record->usesound(), engine::Vector3(effect.x(), 0.0f, effect.y()));
        }
    }
    if (Role* role = owner.Get()) {
        if (RoleState* state = role->AnimeState())
            state->SetState(record->isweapon() ? ERoleAnimeState::Attack : ERoleAnimeState::UseProp);
        // A refused use keeps its clip and sound but costs nothing.
        if (effect.error() == protoPB::SE_NoneErr) {
            if (BagComponent* bag = role->BagComp()) bag->TakeOut(effect.proptype(), 1);
        }
    }
    const GameScene* gs = gameScene.Get();
    // The user is looked up by the echo's oprole, not taken from this component, and may be null
    // if the scene has no such pawn.
    Pawn* user = gs ? gs->GetPawn(opData.oprole()) : nullptr;
    Pawn* actor = pawn.Get();
    // Reached after a refused use as well; the error travels inside effect.
    if (PropEffectComponent* effects = actor ? actor->PropEffectComp() : nullptr)
        effects->PropSkillEffect(effect, user);
}

void OperationComponent::OnTriggerRes(const std::string& data) {
    protoPB::OnTriggerRes res;
    if (!ParseEcho(res, data)) return;
    GameScene* gs = gameScene.Get();
    if (gs == nullptr) return;
    // An unknown plate skips its own state; the effects on others still apply.
    TriggerManager* triggers = gs->SceneTriggerMng();
    if (Trigger* trigger = triggers ? triggers->GetTrigger(res.triggerid()) : nullptr) {
        trigger->DoTriggerEffect(res.state());
    } else {
        engine::Log::Info("trigger not found: " + std::to_string(res.triggerid()));
    }
    // The plate's id and type go along as the source of the effects, even if the plate itself was
    // not found.
    if (res.effectreslist_size() > 0) gs->DoEffect(res.effectreslist(), res.triggerid(), protoPB::Trigger);
}

void OperationComponent::PickUpRes(const std::string& data) {
    protoPB::OpTarget target;
    // Proto3 leaves an id of 0 off the wire; -1 tells "not sent" from 0.
    target.set_targetid(-1);
    if (!ParseEcho(target, data) || target.targetid() == -1) return;
    GameScene* gs = gameScene.Get();
    MapPropComp* map = gs ? gs->PropMap() : nullptr;
    engine::GameObject* obj = map ? map->GetProp(target.targetid()) : nullptr;
    if (obj == nullptr) return;
    const Target* onMap = obj->GetComponent<Target>();
    Role* picker = owner.Get();
    if (onMap != nullptr && picker != nullptr) {
        if (onMap->TargetType == protoPB::TargetMaterial) {
            PickUpMaterial(*obj, *picker);
        } else if (onMap->TargetType == protoPB::Prop) {
            PickUpProp(*obj, *picker);
        }
    }
    // Comes last because the helpers above still read the object. It also runs when they refuse a
    // count or there is no picker, so the object leaves the map either way.
    map->RemoveProp(target.targetid());
}

void OperationComponent::PickUpMaterial(engine::GameObject& obj, Role& picker) {
    const PropMaterial* material = obj.GetComponent<PropMaterial>();
    if (material == nullptr) {
        engine::Log::Warning("material on the map without PropMaterial: " + obj.name());
        return;
    }
    // A count of 0 or below must not reach the bag, where adding -2 could take material away.
    if (material->Count < 1) {
        engine::Log::Warning("material picked up with count " + std::to_string(material->Count) + " ignored");
        return;
    }
    if (BagComponent* bag = picker.BagComp()) bag->AddMaterial(material->Type, material->Count);
    // The bag of any picker is credited, but only the local player sees the message.
    if (!picker.IsLocalRole()) return;
    const auto record = Global::Instance().PropMaterialData.GetMaterial(material->Type);
    ShowGain(record ? record->name() : protoPB::EPropMaterial_Name(material->Type), material->Count);
}

void OperationComponent::PickUpProp(engine::GameObject& obj, Role& picker) {
    // Unlike a material, a prop picked up by another player changes no bag here.
    if (!picker.IsLocalRole()) return;
    const Prop* prop = obj.GetComponent<Prop>();
    if (prop == nullptr) {
        engine::Log::Warning("prop on the map without Prop: " + obj.name());
        return;
    }
    if (prop->Count < 1) {
        engine::Log::Warning("prop picked up with count " + std::to_string(prop->Count) + " ignored");
        return;
    }
    if (BagComponent* bag = picker.BagComp()) bag->Add(prop->PropType, prop->Count);
    ShowGain(PropName(prop->PropType), prop->Count);
    if (prop->PropType == protoPB::ExpBall) {
        if (RoleTop* top = picker.GetRoleTopComp()) top->ShowExp(2);
    }
}

void OperationComponent::OpTriggerOpRes(const std::string& data) {
    protoPB::OpTriggerOpRes res;
    if (!ParseEcho(res, data)) return;
    GameScene* gs = gameScene.Get();
    if (gs == nullptr) return;
    TriggerOpManager* ops = gs->TriggerOpMng();
    if (TriggerOp* op = ops ? ops->GetTriggerOp(res.triggeropid()) : nullptr) {
        op->OpTrigger(res.state());
    } else {
        engine::Log::Info("trigger-operated object not found: " + std::to_string(res.triggeropid()));
    }
    // Effects run after the object's new state is set and even if the object was not found. They
    // need no bag, so they come before the bag check that can end the handler.
    if (res.effectreslist_size() > 0)
        gs->DoEffect(res.effectreslist(), res.triggeropid(), protoPB::TriggerOp);
    Role* role = owner.Get();
    BagComponent* bag = role ? role->BagComp() : nullptr;
    if (bag == nullptr) return;
    // The server owns the bag: what it says was found is given, shut box or not.
    for (const int found : res.findprops()) {
        const auto type = static_cast<protoPB::EPropType>(found);
        // Each entry stands for one piece, so a prop listed twice is added twice and, for the
        // local player, shown twice.
        bag->Add(type, 1);
        if (role->IsLocalRole()) ShowGain(PropName(type), 1);
    }
}

void OperationComponent::OnPropTriggerRes(const std::string& data) {
    protoPB::OpPropTriggerRes res;
    // A negative result leaves the trap in place, with no effect and no hurt.
    if (!ParseEcho(res, data) || !res.result()) return;
    GameScene* gs = gameScene.Get();
    TriggerManager* triggers = gs ? gs->SceneTriggerMng() : nullptr;
    PropTrigger* trap = triggers ? triggers->GetPropTrigger(res.triggerid()) : nullptr;
    if (trap == nullptr) {
        engine::Log::Info("prop trap not found: " + std::to_string(res.triggerid()));
        return;
    }
    trap->PlayEffect();
    // gs needs no check, because a trap can only have been found through it. The role hurt is the
    // one named in the echo, which need not be this component's owner.
    if (Role* hurt = gs->GetRole(res.roleid())) hurt->BeAttacked(-1);
    // Removal has to follow PlayEffect, since trap must not be used once it is removed.
    triggers->RemovePropTrigger(res.triggerid());
}

void OperationComponent::ShowPropInHand(protoPB::EPropType propType) {
    Role* role = owner.Get();
    // A role that can't operate now, or has no hand manager, ignores the selection; it is not kept
    // here for later.
    if (role == nullptr || !role->CanOp() || role->HandPropMng() == nullptr) return;
    role->HandPropMng()->SetHandProp(Global::Instance().PropInHandPrefab(propType));
}

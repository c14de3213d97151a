/*
 * Runs a player from spawn to death and revival and passes control both ways between the match and
 * the scene. Server data comes in through Init, ProxyMove, DoTriggerEffect, Dead and Relive, which
 * update the active state, the body and the move component. Local input goes out through Move,
 * UseProp, Operate and the delayed pick-up, which find a target by the forward cast or the reach
 * box before asking the server. Init has to run before the rest is useful, since it creates the
 * helpers and finds the cast origins. The active state gates operating and prop use, while the
 * buried flag pairs each hiding of the body with one restoring.
 */
#include "world/actors/Role.h"

#include <cmath>

#include "data/Global.h"
#include "engine/anim/Animator.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Log.h"
#include "engine/render/Renderer.h"
#include "net/Client.h"
#include "world/actors/OpRangeComp.h"
#include "world/actors/OperationComponent.h"
#include "world/actors/RoleWalkSoundComp.h"
#include "world/hud/GameMainUI.h"
#include "world/hud/RoleTop.h"
#include "world/movement/MoveComponent.h"
#include "world/props/BagComponent.h"
#include "world/props/HandPropManager.h"
#include "world/props/Prop.h"
#include "world/props/PropMaterial.h"
#include "world/scene/GameScene.h"

// Defaulted here and not in the header, because destroying the unique_ptr members needs the full
// BagComponent and HandPropManager types, which the header only forward-declares.
Role::Role() = default;
Role::~Role() = default;

// Clears the room id and takes TargetID from the object's name; Init later replaces both with the
// id the server gave.
void Role::Awake() {
    idInRoom = -1;
    TargetInit();
}

void Role::Init(GameScene& gs, const protoPB::RoleInfoInRoom& info) {
    Level = info.level();
    TargetID = info.idinroom();
    idInRoom = info.idinroom();
    // Known before the bar is made: the local role's bar writes its first blood into the profile.
    const Client* client = Client::GetInstance();
    isLocalRole = client != nullptr && client->IsLocalRole(info.idinroom());
    // The server's map is flat, so its y becomes the world z: a role at (30, 40) is placed at (30,
    // 0, 40).
    Pawn::Init(gs, protoPB::PTPlayer, static_cast<float>(info.speed()),
               engine::Vector3(info.x(), 0.0f, info.y()));
    if (auto* top = roleTop.Get()) top->SetBlood(info.curblood());
    raycastOrginFront = transform().Find("raycastOrginFront");
    raycastOrginBack = transform().Find("raycastOrginBack");
    // Set-up goes on without the origins; ForwardBoxRayCast then reports no hit, so prop targeting
    // finds nobody and WallDistance is unlimited.
    if (!raycastOrginFront || !raycastOrginBack)
        engine::Log::Error("role template without ray origins: " + gameObject().name());
    animeState = std::make_unique<RoleState>(*this, GetComponent<engine::Animator>());
    moveComponent = &gameObject().AddComponent<MoveComponent>();
    moveComponent->InitMoveComponent(*this, static_cast<float>(info.speed()));
    activeState.SetState(protoPB::Normal);
    handPropMnger = std::make_unique<HandPropManager>(*this);
    if (auto* op = OpComp()) op->ShowPropInHand(info.curhandprop());
    bagComponent = std::make_unique<BagComponent>(*this);
}

// Looked up by Level, which stays 0 until Init reads it from the server's data.
std::int32_t Role::GetCurLevelMaxBlood() const {
    return Global::Instance().LevelData.GetMaxBlood(Level);
}

void Role::Dead() {
    // A second death event while dead would bury a second ghost.
    if (!buried) Bury();
    if (auto* top = roleTop.Get()) top->SetBlood(0);
    if (auto* box = GetComponent<engine::BoxCollider>()) box->SetEnabled(false);
    activeState.SetState(protoPB::Dead);
    if (isLocalRole) {
        if (GameScene* gs = MainScene(); gs && gs->MainSceneUI()) gs->MainSceneUI()->DisableOperate();
    }
}

// Swaps the body for a ghost. Only children that were active are recorded, so with the mesh on and
// another child already off, the revival switches on the mesh alone. Handles are kept because a
// child may be destroyed before then.
void Role::Bury() {
    buried = true;
    shownAtDeath.clear();
    for (int i = 0; i < transform().childCount(); ++i) {
        engine::GameObject& child = transform().GetChild(i)->gameObject();
        // A ghost left by an earlier death must stay out of the list, or Unbury would treat it as
        // part of the body.
        if (&child == ghost.Get() || !child.activeSelf()) continue;
        shownAtDeath.emplace_back(child);
        child.SetActive(false);
    }
    if (auto* earlier = ghost.Get()) {
        earlier->SetActive(true);  // a death after a revival shows the ghost it left
    } else if (auto tmpl = Global::Instance().SceneParam.GhostPrefab) {
        // Made after the loop above, so the new ghost is not switched off along with the other
        // children.
        if (auto* g = engine::Object::Instantiate(*tmpl, &transform())) {
            g->transform().SetLocalPosition(engine::Vector3(0.0f));
            g->transform().SetLocalRotation(engine::Quaternion(1, 0, 0, 0));
            ghost = g;
        }
    }
}

void Role::Relive(float x, float y, std::int32_t blood) {
    transform().SetPosition(engine::Vector3(x, 0.0f, y));
    if (auto* top = roleTop.Get()) top->SetBlood(blood);
    activeState.SetState(protoPB::Normal);
    // A revival without a death before it has no recorded children, so this step is skipped and
    // the rest still applies.
    if (buried) Unbury();
    if (auto* box = GetComponent<engine::BoxCollider>()) box->SetEnabled(true);
    // The reach box went out with the death; what it held then is stale.
    if (OpRangeComp* range = OpComp() ? OpComp()->RangeComp() : nullptr) {
        range->ClearTargets();
        range->gameObject().SetActive(true);
    }
    if (isLocalRole) {
        if (GameScene* gs = MainScene(); gs && gs->MainSceneUI()) gs->MainSceneUI()->EnableOperate();
    }
}

void Role::Unbury() {
    // Cleared before the Hide call below, which leaves the mesh alone while this flag is set.
    buried = false;
    for (const auto& child : shownAtDeath) {
        if (engine::GameObject* go = child.Get()) go->SetActive(true);
    }
    shownAtDeath.clear();
    if (auto* g = ghost.Get()) g->SetActive(false);
    // Stealth that began, ran on or ended during the death decides how the body comes back.
    if (!isLocalRole) Hide(bufferComp != nullptr && bufferComp->Hidden());
}

void Role::Hide(bool b) {
    // The bar follows stealth even during a death; only the mesh waits for the revival.
    if (auto* top = roleTop.Get()) top->gameObject().SetActive(!b);
    // A dead body stays down whatever the stealth does; the revival applies it.
    if (buried) return;
    if (auto* mesh = defaultMesh.Get()) mesh->gameObject().SetActive(!b);
}

bool Role::CanOp() const {
    return activeState.GetState() == protoPB::Normal;
}

void Role::UseProp(protoPB::EPropType type) {
    if (!CanOp() || !bagComponent || !bagComponent->HasProp(type)) return;
    // -1 means no target. It is sent as it stands when the prop needs none or the cast hits no
    // role or pawn.
    std::int32_t target = -1;
    const auto record = Global::Instance().PropCfg.GetPropItem(type);
    if (!record) {
        engine::Log::Error(protoPB::EPropType_Name(type) + "is null");
        return;
    }
    if (record->isclientselecttarget()) {
        engine::RaycastHit hit;
        if (ForwardBoxRayCast(hit, "ActorLayer") && hit.gameObject() != nullptr) {
            // A Role is also a Pawn, so the more specific type is tested first.
            if (auto* role = hit.gameObject()->GetComponent<Role>()) {
                target = role->idInRoom;
            } else if (auto* pawn = hit.gameObject()->GetComponent<Pawn>()) {
                target = pawn->TargetID;
            }
        }
    }
    bagComponent->RequestUseProp(type, target);
}

// Casts a box from the back origin towards the front one, so the direction follows the body's
// facing. The size is halved because the cast takes half extents, and trigger volumes are ignored.
bool Role::ForwardBoxRayCast(engine::RaycastHit& hit, const char* layer) const {
    const engine::Transform* back = raycastOrginBack.Get();
    const engine::Transform* front = raycastOrginFront.Get();
    if (back == nullptr || front == nullptr) return false;
    const engine::Vector3 start = back->position();
    // The cast starts inside the role's own box; its own body never counts.
    return engine::Physics::BoxCast(start, roleSize * 0.5f, front->position() - start, hit,
                                    engine::PhysicsWorld::kUnlimited, engine::LayerMask::GetMask(layer),
                                    engine::QueryTriggerInteraction::Ignore, &gameObject());
}

// Strictly less than the limit of 5: a wall at 4.9 counts, one at exactly 5 does not, and an open
// path gives the unlimited distance and so false.
bool Role::RayCastCheckCollide() const {
    return WallDistance() < checkCollideLength;
}

float Role::WallDistance() const {
    engine::RaycastHit hit;
    return ForwardBoxRayCast(hit, "Static") ? hit.distance : engine::PhysicsWorld::kUnlimited;
}

// The two halves of an effect stand apart: an unknown state keeps the old one but the position is
// still adjusted, and a bad point is dropped after the state has been applied.
void Role::DoTriggerEffect(const protoPB::EffectRes& res) {
    if (const auto state = RoleActiveState::FromWire(res.state())) {
        activeState.SetState(*state);
    } else {
        engine::Log::Warning("effect with unknown role state " + std::to_string(res.state()) + " for " +
                             gameObject().name());
    }
    if (!std::isfinite(res.x()) || !std::isfinite(res.y())) {
        engine::Log::Warning("effect with a point that is not a number for " + gameObject().name());
        return;
    }
    if (auto* move = moveComponent.Get()) move->AdjustPosition(res.x(), res.y(), 0.0f);
}

void Role::Move(EDirection drt) {
    if (animeState)
        animeState->SetState(drt == EDirection::Stop ? ERoleAnimeState::Idle : ERoleAnimeState::Move);
    if (auto* move = moveComponent.Get()) move->LocalMove(drt);
}

void Role::SetDirection(EDirection drt) {
    direction = drt;
    // Stop has no yaw of its own, so a halted role keeps facing the way it last walked.
    if (drt != EDirection::Stop) transform().SetRotation(engine::Euler(0.0f, DirectionYaw(drt), 0.0f));
}

void Role::ProxyMove(const protoPB::OpMove& moveData) {
    // One point off the number line would leave the role there for good: no
    // later step or catch-up compares true against it.
    if (!std::isfinite(moveData.x()) || !std::isfinite(moveData.y()) || !std::isfinite(moveData.speed())) {
        engine::Log::Warning("move echo with a point or speed that is not a number for " +
                             gameObject().name());
        return;
    }
    EDirection drt = ToDirection(moveData.direction());
    // A walk that never advances would leave its catch-up running for good.
    if (drt != EDirection::Stop && moveData.speed() <= 0.0f) {
        engine::Log::Warning("move echo with speed " + std::to_string(moveData.speed()) + " for " +
                             gameObject().name() + " taken as a stop");
        drt = EDirection::Stop;
    }
    // Only a stop touches the animation here. An echo with a walking direction and speed 0 has
    // become a stop by now, so it idles too and is queued with its point.
    if (drt == EDirection::Stop && animeState) animeState->SetState(ERoleAnimeState::Idle);
    if (auto* move = moveComponent.Get())
        move->PushProxyMoveAction(drt, moveData.speed(), moveData.x(), moveData.y());
}

// The clip starts before Operate checks the state, so it plays even when no request follows.
void Role::PlayOperateAnime() {
    if (animeState) animeState->SetState(ERoleAnimeState::Operate);
    Operate();
}

void Role::Operate() {
    OperationComponent* op = OpComp();
    if (!CanOp() || op == nullptr) return;
    engine::GameObject* t = op->GetTargetInRange();
    if (t == nullptr) {
        // With nothing in reach the press is still reported, as target type TargetNone with id 0.
        op->Operate(protoPB::Operate, protoPB::TargetNone, 0);
        return;
    }
    const Target* target = t->GetComponent<Target>();
    if (target == nullptr) return;
    // Plates, players and pawns are reached by walking, not by the button.
    if (t->GetComponent<Prop>() != nullptr || target->TargetType == protoPB::TriggerOp ||
        t->GetComponent<PropMaterial>() != nullptr) {
        op->Operate(protoPB::Operate, target->TargetType, target->TargetID);
    }
}

void Role::AutoPickUp() {
    // Several entries in one physics step ask once.
    if (IsInvoking(kDelayAutoPickUp)) return;
    // The zero delay puts the request off until after the current physics callbacks, under the
    // name that the check above looks for.
    Invoke(kDelayAutoPickUp, 0.0f, [this] { DelayAutoPickUp(); });
}

// Picks the nearest object afresh when it runs, so it need not be the one whose entry asked. If
// the nearest is not a Prop, nothing is requested.
void Role::DelayAutoPickUp() {
    OperationComponent* op = OpComp();
    engine::GameObject* t = op ? op->GetTargetInRange() : nullptr;
    if (t == nullptr) return;
    if (const Prop* prop = t->GetComponent<Prop>())
        op->Operate(protoPB::Operate, prop->TargetType, prop->TargetID);
}

void Role::ProxyOpAnime() {
    // The local role is left out because PlayOperateAnime already started its clip at the button
    // press.
    if (!isLocalRole && animeState) animeState->SetState(ERoleAnimeState::Operate);
}

MoveComponent* Role::GetMoveComp() const {
    return moveComponent.Get();
}

// Binds layout field names to members; the strings must match the names used in the layout data,
// whatever the members are called.
void Role::RegisterType() {
    engine::ComponentRegistry::Register<Role>("Role", [](engine::FieldBinder<Role>& b) {
        Target::BindTargetFields(b);
        b.Field("PawnName", &Role::PawnName)
            .Field("WalkSoundComp", &Role::WalkSoundComp)
            .Field("beAttackedEffect", &Role::beAttackedEffect)
            .Field("roleTopPrefab", &Role::roleTopPrefab)
            .Field("defaultMesh", &Role::defaultMesh);
    });
}

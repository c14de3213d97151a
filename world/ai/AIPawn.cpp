/*
 * Sets up and retires a computer-driven pawn. Init reads the pawn table by PawnCfgId, runs the
 * base set-up, then adds the animation and movement components; PawnCfgId must be set before it,
 * which AIManager does on the fresh copy. From then on MovementComponent asks for states through
 * SetAniState, which feeds both the animator and the walking sound. Death and destruction both
 * take the pawn out of AIManager's map.
 */
#include "world/ai/AIPawn.h"

#include "data/Global.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Renderer.h"
#include "engine/platform/Log.h"
#include "world/actors/RoleWalkSoundComp.h"
#include "world/ai/AIAniState.h"
#include "world/ai/AIManager.h"
#include "world/ai/MovementComponent.h"
#include "world/hud/RoleTop.h"
#include "world/scene/GameScene.h"

void AIPawn::Init(GameScene& gs, protoPB::EPawnType type, float maxSpeed, const engine::Vector3& initPos) {
    // Without a table record the pawn is still set up: PawnName stays as it was and the blood
    // shown is 0.
    const auto record = Global::Instance().PawnData.GetPawnCfg(PawnCfgId);
    if (record) PawnName = record->name();
    Pawn::Init(gs, type, maxSpeed, initPos);
    if (RoleTop* top = GetRoleTopComp()) {
        top->SetBlood(record ? record->blood() : 0);
        top->SetRoleColor(engine::Color{0.0f, 0.0f, 0.0f, 1.0f});
    }
    aniState = &gameObject().AddComponent<AIAniState>();
    aniState->Init(*this);
    moveComp = &gameObject().AddComponent<MovementComponent>();
    moveComp->Init(*this, maxSpeed, initPos);
    if (const auto* box = gameObject().GetComponent<engine::BoxCollider>()) {
        const engine::Vector3 size = box->size() * transform().lossyScale();
        engine::Log::Info(std::to_string(size.x) + " : " + std::to_string(size.z));
    }
}

std::int32_t AIPawn::GetCurLevelMaxBlood() const {
    const auto record = Global::Instance().PawnData.GetPawnCfg(PawnCfgId);
    return record ? record->blood() : 0;
}

// The sound reacts at once, while AIAniState writes the animator a frame later. States other than
// the two idles and Move, Attack among them, leave the sound as it is.
void AIPawn::SetAniState(int state) {
    const auto s = static_cast<ERoleAnimeState>(state);
    if (AIAniState* ani = aniState.Get()) ani->SetState(s);
    RoleWalkSoundComp* sound = WalkSoundComp.Get();
    if (sound == nullptr) {
        engine::Log::Warning("Pawn :" + gameObject().name() + " dont has WalkSoundComp");
        return;
    }
    if (s == ERoleAnimeState::Idle || s == ERoleAnimeState::Idle2) {
        sound->StopWalkSound();
    } else if (s == ERoleAnimeState::Move) {
        sound->StartWalkSound(1.0f);
    }
}

// The pawn leaves the map first, so server actions that arrive while it is dying no longer find it
// by id.
void AIPawn::Dead() {
    LeaveRegistry();
    Pawn::Dead();
}

// A second call, as when OnDestroy follows Dead, finds no entry for this pawn and changes nothing.
void AIPawn::LeaveRegistry() {
    if (GameScene* gs = MainScene()) {
        if (AIManager* ai = gs->AIMng()) ai->Forget(TargetID, *this);
    }
}

void AIPawn::OnDestroy() {
    // The registry lets go of a pawn that is gone, so a later spawn under its id is a new pawn.
    LeaveRegistry();
    Pawn::OnDestroy();
}

void AIPawn::RegisterType() {
    engine::ComponentRegistry::Register<AIPawn>("AIPawn", [](engine::FieldBinder<AIPawn>& b) {
        Target::BindTargetFields(b);
        b.Field("PawnName", &AIPawn::PawnName)
            .Field("WalkSoundComp", &AIPawn::WalkSoundComp)
            .Field("beAttackedEffect", &AIPawn::beAttackedEffect)
            .Field("roleTopPrefab", &AIPawn::roleTopPrefab)
            .Field("defaultMesh", &AIPawn::defaultMesh);
    });
}

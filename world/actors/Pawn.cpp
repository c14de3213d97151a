/*
 * Builds a living actor's parts and plays out what happens to it. Init makes the effect, buffer
 * and operation components and the head-top bar; the other methods reach them through handles and
 * check these for null, so a pawn can run without a bar or mesh. Hits and heals keep no blood
 * count here: they play their effect and sound and pass the amount to the bar. A delayed prop
 * effect ends in one of those two, chosen by sign. A hit also starts a repeating timer that drives
 * the outline flash.
 */
#include "world/actors/Pawn.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "data/Global.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/platform/Log.h"
#include "engine/render/Renderer.h"
#include "frontend/sound/ESound.h"
#include "frontend/sound/SoundManager.h"
#include "world/actors/OperationComponent.h"
#include "world/actors/RoleWalkSoundComp.h"
#include "world/effects/ParticleEffect.h"
#include "world/hud/RoleTop.h"
#include "world/hud/SharderHelper.h"
#include "world/scene/GameScene.h"

// A missing bar template, or one without RoleTop, is logged and Init goes on; roleTop then stays
// null and hits and heals change no bar.
void Pawn::Init(GameScene& gs, protoPB::EPawnType type, float /*maxSpeed*/, const engine::Vector3& initPos) {
    TargetInit();
    gameScene = &gs;
    pawnType = type;
    // Set before the bar is made, because the bar's Init is given this size.
    roleSize = engine::Vector3(10.0f, 16.0f, 10.0f);
    transform().SetPosition(initPos);
    propEffectComp = std::make_unique<PropEffectComponent>(&gs, *this);
    bufferComp = std::make_unique<BufferComponent>(*this);
    // Lives on the pawn's own game object, so OpComp() has something to return as soon as this
    // Init is done; Role::Init relies on that.
    operationComponent = &gameObject().AddComponent<OperationComponent>();
    operationComponent->Init(*this);
    if (auto tmpl = roleTopPrefab.Get()) {
        engine::GameObject* bar = engine::Object::Instantiate(*tmpl, initPos, engine::Quaternion(1, 0, 0, 0));
        if (auto* top = bar ? bar->GetComponent<RoleTop>() : nullptr) {
            roleTop = top;
            top->Init(*this, roleSize);
        } else {
            engine::Log::Error("head-top bar template without RoleTop: " + roleTopPrefab.path());
            if (bar) engine::Object::Destroy(*bar);
        }
    } else {
        engine::Log::Error("head-top bar template missing on " + gameObject().name());
    }
    if (auto* sound = WalkSoundComp.Get()) sound->Init(*this);
    // Emission is switched on once here; FlashOutline afterwards only changes its colour.
    if (auto* mesh = defaultMesh.Get()) SharderHelper::EnableEmission(mesh->material());
}

// The effect is optional: config id 0, no record, an empty effect name or no template skips it,
// and the pawn is destroyed all the same. It is spawned first, while the pawn's position can still
// be read, and without the pawn as parent.
void Pawn::Dead() {
    if (PawnCfgId != 0) {
        if (const auto record = Global::Instance().PawnData.GetPawnCfg(PawnCfgId);
            record && !record->deadeffect().empty()) {
            if (auto tmpl = Global::Instance().GetPropEffectPrefab(record->deadeffect())) {
                const engine::Vector3 p = transform().position();
                if (auto* effect = engine::Object::Instantiate(*tmpl, engine::Vector3(p.x, Height(), p.z),
                                                               tmpl->root().rotation)) {
                    ParticleEffect::PlayOn(*effect, this, MainScene());
                }
            }
        }
    }
    Destroy();
}

// The sign of val is dropped, so 5 and -5 both take 5 off the bar.
void Pawn::BeAttacked(std::int32_t val) {
    const engine::Vector3 p = transform().position();
    if (auto tmpl = beAttackedEffect.Get()) {
        if (auto* hit = engine::Object::Instantiate(*tmpl, engine::Vector3(p.x, roleSize.y * 0.5f, p.z),
                                                    tmpl->root().rotation)) {
            ParticleEffect::PlayOn(*hit, this, MainScene());
        }
    }
    // A hit during a flash starts the count over: the old timer is cancelled and six full colour
    // ticks follow.
    passTime = 0;
    CancelInvoke(kFlashTimer);
    InvokeRepeating(kFlashTimer, 0.0f, 0.1f, [this] { FlashOutline(); });
    if (SoundManager* sounds = SoundManager::Instance()) sounds->Play(ESound::Bleed, p);
    // Negated wide: the size of a hit of INT_MIN does not fit an int.
    const std::int64_t size = val < 0 ? -std::int64_t{val} : std::int64_t{val};
    // INT_MIN has size 2147483648, one more than an int32 holds, so it is capped at 2147483647
    // before the cast.
    const auto damage =
        static_cast<std::int32_t>(std::min<std::int64_t>(size, std::numeric_limits<std::int32_t>::max()));
    if (auto* top = roleTop.Get()) top->SubBlood(damage);
}

// Ticks 0 to 5 set a colour; the tick with n == 6 stops the timer and puts the emission back to
// black. colorIndex is not reset between hits: a full flash advances it by six and ends on the
// same parity, while one cut short after three ticks makes the next start on the other colour.
void Pawn::FlashOutline() {
    const std::int32_t n = passTime++;
    engine::Renderer* mesh = defaultMesh.Get();
    if (n < flashTimes) {
        if (mesh)
            SharderHelper::SetEmission(mesh->material(),
                                       flashColors[static_cast<std::size_t>(colorIndex % 2)]);
        ++colorIndex;
        return;
    }
    CancelInvoke(kFlashTimer);
    if (mesh) SharderHelper::SetEmission(mesh->material(), engine::Color{0, 0, 0, 1});
}

// Zero and negative amounts are ignored outright, without effect or sound.
void Pawn::Heal(std::int32_t val) {
    if (val < 1) return;
    if (auto* top = roleTop.Get()) top->AddBlood(val);
    const engine::Vector3 p = transform().position();
    if (auto tmpl = Global::Instance().GetPropEffectPrefab(protoPB::ZhiXueCao)) {
        if (auto* effect = engine::Object::InstantiateAt(*tmpl, &transform(),
                                                         engine::Vector3(p.x, Height() * 0.5f, p.z))) {
            effect->transform().SetRotation(engine::Quaternion(1, 0, 0, 0));
            ParticleEffect::PlayOn(*effect, this, MainScene());
        }
    }
    if (SoundManager* sounds = SoundManager::Instance()) sounds->Play(ESound::Heal, p);
}

void Pawn::BeDelayAttackDone(protoPB::EPropType pType) {
    const auto record = Global::Instance().PropCfg.GetPropItem(pType);
    if (!record) {
        engine::Log::Error(protoPB::EPropType_Name(pType) + "is null");
        return;
    }
    // The sign picks the outcome: 3 heals 3, while -4 goes to BeAttacked and costs 4. A 0 takes
    // the hit branch too, with its flash and sound but a loss of 0.
    const std::int32_t v = record->durendeffectparamvalue();
    if (v >= 1) {
        Heal(v);
    } else {
        BeAttacked(v);
    }
    if (propEffectComp) propEffectComp->RemoveEffectAnime(pType);
}

void Pawn::Destroy() {
    // The bar was instantiated without a parent, as an object of its own, so it needs its own
    // Destroy.
    if (auto* top = roleTop.Get()) engine::Object::Destroy(top->gameObject());
    engine::Object::Destroy(gameObject());
}

void Pawn::SetRootBoneDirection(const engine::Quaternion& rotation) {
    transform().SetRotation(rotation);
}

GameScene* Pawn::MainScene() const {
    return gameScene.Get();
}

OperationComponent* Pawn::OpComp() const {
    return operationComponent.Get();
}

// Divides the size by the world scale: 16 high at scale 2 gives 8, at scale 0.5 gives 32. A scale
// of 0 returns the plain size rather than dividing by it.
float Pawn::Height() const {
    const float sy = transform().lossyScale().y;
    return sy == 0.0f ? roleSize.y : roleSize.y / sy;
}

RoleTop* Pawn::GetRoleTopComp() const {
    return roleTop.Get();
}

// Covers a pawn whose object is removed without going through Destroy().
void Pawn::OnDestroy() {
    // A bar left behind would float over nothing.
    if (auto* top = roleTop.Get()) engine::Object::Destroy(top->gameObject());
}

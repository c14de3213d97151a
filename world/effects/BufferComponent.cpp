/*
 * Applies a prop's buffer to its pawn by running one table row twice: with its start value when
 * the buffer is set and with its end value when it is done. DoBufferEffect picks healing, stealth
 * or walking speed from the row's field name in both cases. Stealth zones bypass the buffer state
 * and meet stealth buffers only in ApplyStealth.
 */
#include "world/effects/BufferComponent.h"

#include <algorithm>

#include "data/Global.h"
#include "data/PropConfig.h"
#include "engine/core/Transform.h"
#include "engine/platform/Log.h"
#include "frontend/sound/ESound.h"
#include "frontend/sound/SoundManager.h"
#include "world/actors/Role.h"
#include "world/hud/GameMainUI.h"
#include "world/movement/MoveComponent.h"
#include "world/scene/GameScene.h"

BufferComponent::BufferComponent(Pawn& role) : ownerRole(role) {}

protoPB::EPropType BufferComponent::ActiveProp() const {
    return curBufferSkill ? curBufferSkill->proptype() : protoPB::PropNone;
}

void BufferComponent::SetBuffer(protoPB::EPropType pType) {
    // The old buffer must end before the new row is looked up and speedHeldBack is cleared, since
    // its end value still needs that remainder. It stays ended even when the new prop has no row.
    if (effectField != protoPB::RfNone && curBufferSkill) BufferDone(curBufferSkill->proptype());
    const auto si = Global::Instance().PropCfg.GetPropItem(pType);
    if (!si) return;
    speedHeldBack = 0.0f;
    DoBufferEffect(*si, si->effectparamvalue());
    curBufferSkill = si;
    effectField = PropConfig::GetBufferRoleField(si->effectparam());
    // A row whose field maps to nothing leaves no active buffer, so a later BufferDone returns
    // early.
    if (effectField == protoPB::RfNone) curBufferSkill.reset();
}

void BufferComponent::BufferDone(protoPB::EPropType pType) {
    if (effectField == protoPB::RfNone || !curBufferSkill) return;
    if (curBufferSkill->proptype() != pType) {
        engine::Log::Warning("buffer end for " + protoPB::EPropType_Name(pType) + " ignored: " +
                             protoPB::EPropType_Name(curBufferSkill->proptype()) + " is active");
        return;
    }
    const auto si = curBufferSkill;
    // The row carries its own end value; nothing here negates the start value.
    DoBufferEffect(*si, si->durendeffectparamvalue());
    speedHeldBack = 0.0f;
    effectField = protoPB::RfNone;
    curBufferSkill.reset();
}

void BufferComponent::DoBufferEffect(const protoPB::SkillJsonStruct& si, std::int32_t value) {
    Pawn* pawn = ownerRole.Get();
    if (pawn == nullptr) return;
    switch (PropConfig::GetBufferRoleField(si.effectparam())) {
        case protoPB::RfBlood:
            pawn->Heal(value);
            break;
        case protoPB::RfAlpha:
            StealthBuffer(value);
            break;
        case protoPB::RfSpeed:
            AddWalkSpeed(value);
            break;
        default:
            break;
    }
}

void BufferComponent::AddWalkSpeed(std::int32_t value) {
    auto* role = dynamic_cast<Role*>(ownerRole.Get());
    MoveComponent* move = role != nullptr ? role->GetMoveComp() : nullptr;
    if (move == nullptr) return;
    // Never below standing still, whatever the table says. The end gives
    // back only what the start really took: what the floor held back of the
    // start is held back of the end too.
    const float want = static_cast<float>(value) + speedHeldBack;
    // With speed 5 and a slow of -8, added is -5 and speedHeldBack becomes -3. An end value of 8
    // then wants 5, which brings the speed back to 5 and the remainder to 0.
    const float added = std::max(0.0f, move->MoveSpeed() + want) - move->MoveSpeed();
    move->AddSpeed(added);
    speedHeldBack = want - added;
}

void BufferComponent::Stealth(std::int32_t value) {
    // Zones are counted because they can overlap: leaving one of two keeps the count at 1. A
    // surplus leave stops at 0.
    stealthZones = value > 0 ? stealthZones + 1 : std::max(0, stealthZones - 1);
    ApplyStealth(value > 0);
}

void BufferComponent::StealthBuffer(std::int32_t value) {
    stealthBuffer = value > 0;
    ApplyStealth(value > 0);
}

void BufferComponent::ApplyStealth(bool louder) {
    Pawn* pawn = ownerRole.Get();
    if (pawn == nullptr) return;
    // The sound follows each start or zone entry, even when the pawn is already hidden.
    if (louder) {
        if (SoundManager* sounds = SoundManager::Instance())
            sounds->Play(ESound::Stealth, pawn->transform().position());
    }
    const bool hide = stealthZones > 0 || stealthBuffer;
    if (hide == hidden) return;
    hidden = hide;
    auto* role = dynamic_cast<Role*>(pawn);
    if (role == nullptr) return;
    // The local player sees a camera mask in place of a vanished role; other roles are hidden
    // themselves.
    if (role->IsLocalRole()) {
        GameScene* gs = role->MainScene();
        if (GameMainUI* ui = gs != nullptr ? gs->MainSceneUI() : nullptr) ui->ShowCameraMask(hide);
    } else {
        role->Hide(hide);
    }
}

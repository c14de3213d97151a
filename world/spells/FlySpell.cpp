/*
 * Moves a spell in a straight line and shows its impact. Init copies the cast data and resets the
 * flight, Update advances it until Flying() turns false, and Explosion plays the effect and hits
 * the targets. Explosion leaves the spell's own object alive; FlySpellManager::Destroy removes
 * that.
 */
#include "world/spells/FlySpell.h"

#include <algorithm>

#include "data/Global.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "world/actors/Pawn.h"
#include "world/effects/ParticleEffect.h"

void FlySpell::Init(const protoPB::SkillEffect& se, const protoPB::SkillJsonStruct& si) {
    // FlySpellManager::Add files the spell under this id, so Init has to run before Add. With no
    // targets the id is 0.
    Id = se.targetid_size() > 0 ? se.targetid(0) : 0;
    const engine::Vector3 dir(se.direction().x(), 0.0f, se.direction().y());
    // A direction longer than 1 would fly farther than the record says.
    direction = engine::SqrMagnitude(dir) > 0.0f ? engine::Normalize(dir) : engine::Vector3(0.0f);
    // The message's y is the world's z; height is fixed.
    transform().SetPosition(engine::Vector3(se.x(), kFlyHeight, se.y()));
    skItem = si;
    flySpeed = static_cast<float>(si.flyspeed());
    curFlyDistance = 0.0f;
    SetObjDirection();
}

// Only signs count, and x is tested before z: (0.6, 0, 0.8) gives 90, while (0, 0, -1) matches no
// case and stays at 0.
void FlySpell::SetObjDirection() {
    float a = 0.0f;
    if (direction.x > 0.0f) {
        a = 90.0f;
    } else if (direction.x < 0.0f) {
        a = 270.0f;
    } else if (direction.z > 0.0f) {
        a = 180.0f;
    }
    transform().SetRotation(engine::Euler(90.0f, 0.0f, a));
}

void FlySpell::Update() {
    if (!Flying()) return;
    // The last step ends on the flight's end, whatever the frame time.
    const float step = std::min(flySpeed * engine::Time::deltaTime(), skItem.flydistance() - curFlyDistance);
    // With distance 12, 10 already flown, speed 50 and a frame of 0.1, the step is 2 instead of 5,
    // and Flying() is false afterwards.
    transform().SetPosition(transform().position() + direction * step);
    curFlyDistance += step;
}

void FlySpell::Explosion(float x, float y, const std::vector<Pawn*>& targets) {
    if (const auto tmpl = Global::Instance().GetPropEffectPrefab(skItem.effectanime())) {
        const engine::Vector3 at(x, transform().position().y, y);
        if (engine::GameObject* boom =
                engine::Object::Instantiate(*tmpl, at, engine::Quaternion(1, 0, 0, 0))) {
            ParticleEffect::PlayOn(*boom);
        }
    }
    // Targets are hit even when no effect template was found.
    for (Pawn* pawn : targets) {
        if (pawn != nullptr) pawn->BeAttacked(skItem.effectparamvalue());
    }
}

void FlySpell::RegisterType() {
    engine::ComponentRegistry::Register<FlySpell>("FlySpell");
}

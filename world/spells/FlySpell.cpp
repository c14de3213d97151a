/*
 * Moves a cast spell along its direction until its distance is used up, then leaves it in place
 * until Explosion is called. Init has to come first, since it fills the direction, speed and skill
 * data that Update and Explosion read. Explosion shows the effect and hits the given pawns, but
 * does not remove the spell's own object.
 */
#include "world/spells/FlySpell.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "data/Global.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/platform/Log.h"
#include "world/actors/Pawn.h"
#include "world/effects/ParticleEffect.h"

void FlySpell::Init(const protoPB::SkillEffect& se, const protoPB::SkillJsonStruct& si) {
    Id = se.targetid_size() > 0 ? se.targetid(0) : 0;
    // Kept as sent, length and all: the server reckons the flight the same way.
    direction = engine::Vector3(se.direction().x(), 0.0f, se.direction().y());
    if (!std::isfinite(direction.x) || !std::isfinite(direction.z)) {
        engine::Log::Warning("flying spell " + std::to_string(Id) + " with a direction that is not a number");
        direction = engine::Vector3(0.0f);
    }
    transform().SetPosition(engine::Vector3(se.x(), kFlyHeight, se.y()));
    skItem = si;
    flySpeed = static_cast<float>(si.flyspeed());
    curFlyDistance = 0.0f;
    SetObjDirection();
}

void FlySpell::SetObjDirection() {
    float a = 0.0f;
    // The sign of x decides before z is looked at, so a diagonal such as (0.5, 0, 0.5) gets 90,
    // not 180. The 0 left over covers negative z and the zero vector.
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
    // The length of direction scales the ground covered: with length 2 and a step of 0.5 the spell
    // moves 1 unit while curFlyDistance grows by 0.5.
    const engine::Vector3 next = transform().position() + direction * step;
    curFlyDistance += step;
    // A step off the number line is not taken: the spell waits where it is.
    if (std::isfinite(next.x) && std::isfinite(next.z)) transform().SetPosition(next);
}

void FlySpell::Explosion(float x, float y, const std::vector<Pawn*>& targets) {
    if (const auto tmpl = Global::Instance().GetPropEffectPrefab(skItem.effectanime())) {
        // The y argument is a ground coordinate and goes into world z; the height stays the
        // spell's own.
        const engine::Vector3 at(x, transform().position().y, y);
        if (engine::GameObject* boom =
                engine::Object::Instantiate(*tmpl, at, engine::Quaternion(1, 0, 0, 0))) {
            ParticleEffect::PlayOn(*boom);
        }
    }
    for (Pawn* pawn : targets) {
        if (pawn != nullptr) pawn->BeAttacked(skItem.effectparamvalue());
    }
}

void FlySpell::RegisterType() {
    engine::ComponentRegistry::Register<FlySpell>("FlySpell");
}

#include "world/scene/MatchWorld.h"

#include "engine/anim/StateMachineBehaviourRegistry.h"
#include "world/actors/AttackBeHaviour.h"
#include "world/actors/OpBehaviour.h"
#include "world/actors/OpRangeComp.h"
#include "world/actors/Role.h"
#include "world/actors/RoleWalkSoundComp.h"
#include "world/ai/AIAttackBehaviour.h"
#include "world/ai/AIPawn.h"
#include "world/ai/ActiveRange.h"
#include "world/camera/CameraFollower.h"
#include "world/effects/ParticleEffect.h"
#include "world/hud/HudTypes.h"
#include "world/hud/RoleTop.h"
#include "world/props/GameStartComp.h"
#include "world/props/HandProp.h"
#include "world/props/HandPropSword.h"
#include "world/props/Prop.h"
#include "world/scene/GameScene.h"
#include "world/spells/ColliderSpell.h"
#include "world/spells/FlySpell.h"

void MatchWorld::RegisterTypes() {
    GameScene::RegisterType();
    Role::RegisterType();
    RoleWalkSoundComp::RegisterType();
    OpRangeComp::RegisterType();
    CameraFollower::RegisterType();
    HandProp::RegisterType();
    HandPropSword::RegisterType();
    Prop::RegisterTypes();
    ParticleEffect::RegisterTypes();
    GameStartComp::RegisterType();
    RoleTop::RegisterType();
    AIPawn::RegisterType();
    ActiveRange::RegisterType();
    FlySpell::RegisterType();
    ColliderSpell::RegisterType();
    HudTypes::Register();
    engine::StateMachineBehaviourRegistry::Register<OpBehaviour>("OpBehaviour");
    engine::StateMachineBehaviourRegistry::Register<AIAttackBehaviour>("AIAttackBehaviour");
    engine::StateMachineBehaviourRegistry::Register<AttackBeHaviour>(
        "AttackBeHaviour", [](engine::BehaviourFieldBinder<AttackBeHaviour>& b) {
            b.Field("trailEffectTime", &AttackBeHaviour::trailEffectTime);
        });
}

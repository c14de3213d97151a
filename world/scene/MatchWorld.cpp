/*
 * Fills two string-keyed registries with the match's types: components go in through their own
 * static methods, which supply name and fields, while the three animator behaviours are registered
 * directly in this function. Nothing is created here and no state is kept in the class. The
 * registries then map a name in loaded data to a type, so the calls have to run before that data
 * is read.
 */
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
#include "world/decor/SplineDecorator.h"
#include "world/effects/ParticleEffect.h"
#include "world/hud/HudTypes.h"
#include "world/hud/RoleTop.h"
#include "world/props/GameStartComp.h"
#include "world/props/HandProp.h"
#include "world/props/HandPropSword.h"
#include "world/props/Prop.h"
#include "world/scene/GameScene.h"
#include "world/triggerops/DoorWall.h"
#include "world/triggerops/DungeonDoor.h"
#include "world/triggerops/MissionTrigger.h"
#include "world/triggerops/TaijiBox.h"
#include "world/triggerops/TriggerOp.h"
#include "world/triggers/BloodPool.h"
#include "world/triggers/PropTrigger.h"
#include "world/triggers/ReadyTrigger.h"
#include "world/triggers/StealthTrigger.h"
#include "world/triggers/TrapDungeon.h"
#include "world/triggers/Trigger.h"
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
    SplineDecorator::RegisterTypes();
    GameStartComp::RegisterType();
    RoleTop::RegisterType();
    AIPawn::RegisterType();
    ActiveRange::RegisterType();
    FlySpell::RegisterType();
    ColliderSpell::RegisterType();
    HudTypes::Register();
    // Registering a base does not cover the types derived from it: BloodPool, for one, registers
    // its own name and binds the shared trigger fields again.
    Trigger::RegisterType();
    ReadyTrigger::RegisterType();
    TrapDungeon::RegisterType();
    BloodPool::RegisterType();
    StealthTrigger::RegisterType();
    PropTrigger::RegisterType();
    // TriggerOp and TaijiBox each bind the shared box fields themselves, so neither of these two
    // calls relies on the other having run.
    TriggerOp::RegisterType();
    TaijiBox::RegisterType();
    DoorWall::RegisterType();
    DungeonDoor::RegisterType();
    MissionTrigger::RegisterType();
    // The string is the lookup key and is separate from the class name, so renaming the class
    // leaves the key as it was.
    engine::StateMachineBehaviourRegistry::Register<OpBehaviour>("OpBehaviour");
    engine::StateMachineBehaviourRegistry::Register<AIAttackBehaviour>("AIAttackBehaviour");
    engine::StateMachineBehaviourRegistry::Register<AttackBeHaviour>(
        "AttackBeHaviour", [](engine::BehaviourFieldBinder<AttackBeHaviour>& b) {
            // Only a bound field can be filled from data by name; the two behaviours above bind
            // none here.
            b.Field("trailEffectTime", &AttackBeHaviour::trailEffectTime);
        });
}

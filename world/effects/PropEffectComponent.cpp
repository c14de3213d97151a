/*
 * Turns a prop use into its visible and numeric result on this client. PropSkillEffect finds the
 * prop's table row and dispatches through propEffectCallBacks to an attack, drop, buffer, flying
 * spell or ground spell. Attacks come in two forms: immediate ones change blood at once, while
 * delayed ones only show their effect and wait for DelayCheckTargetDone. Lasting effects are
 * stored in the component of the pawn that was hit, keyed by prop type, until RemoveEffectAnime
 * takes them off.
 */
#include "world/effects/PropEffectComponent.h"
#include "world/triggers/PropTrigger.h"

#include <cmath>
#include <string>

#include "data/Global.h"
#include "engine/core/Object.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/platform/Log.h"
#include "world/actors/Pawn.h"
#include "world/effects/BufferComponent.h"
#include "world/effects/ParticleEffect.h"
#include "world/props/Gold.h"
#include "world/props/MapPropComp.h"
#include "world/scene/GameScene.h"
#include "world/spells/ColliderSpell.h"
#include "world/spells/ColliderSpellManager.h"
#include "world/spells/FlySpell.h"
#include "world/spells/FlySpellManager.h"

namespace {

// The template's world size kept under a parent of another scale.
engine::Vector3 ScaleUnder(const engine::Template& tmpl, const engine::Transform& parent) {
    const engine::Vector3 want = tmpl.worldScale();
    const engine::Vector3 has = parent.lossyScale();
    // A template of world size 2 under a parent of scale 4 gets a local scale of 0.5, which
    // multiplies back to 2. A parent axis of 0 has no such ratio, so the template's own size is
    // used and the division is avoided.
    const auto ratio = [](float a, float b) { return b == 0.0f ? a : a / b; };
    return {ratio(want.x, has.x), ratio(want.y, has.y), ratio(want.z, has.z)};
}

}  // namespace

PropEffectComponent::PropEffectComponent(GameScene* gs, Pawn& pawn) : owner(pawn), gameScene(gs) {
    // The dispatch table of PropSkillEffect. An effect type without an entry here is only logged,
    // so a new handler has to be added to this map to be reached.
    propEffectCallBacks = {{protoPB::PeAttack, &PropEffectComponent::PropEffectAttack},
                           {protoPB::PeDrop, &PropEffectComponent::PropEffectDrop},
                           {protoPB::PeBuffer, &PropEffectComponent::PropEffectBuffer},
                           {protoPB::PeFlySpell, &PropEffectComponent::FlySpell},
                           {protoPB::PeSpawnAttack, &PropEffectComponent::SpawnColliderAttack}};
}

GameScene* PropEffectComponent::Scene() const {
    return gameScene.Get();
}

void PropEffectComponent::PropSkillEffect(const protoPB::SkillEffect& se, Pawn* opRole) {
    const auto si = Global::Instance().PropCfg.GetPropItem(se.proptype());
    // A use that carries an error, or a prop without a table row, changes nothing.
    if (!si || se.error() != protoPB::SE_NoneErr) return;
    const auto it = propEffectCallBacks.find(si->effecttype());
    if (it == propEffectCallBacks.end()) {
        // The experience ball and the like: nothing to apply on use.
        engine::Log::Info("no prop effect for " + protoPB::EPropEffect_Name(si->effecttype()) + ": " +
                          protoPB::EPropType_Name(se.proptype()));
        return;
    }
    (this->*(it->second))(se, *si, opRole);
}

// The sign chooses the path: 20 heals by 20, while -20 goes to BeAttacked with its minus sign
// kept. Zero calls neither.
void PropEffectComponent::BloodValueEffect(Pawn& targetRole, std::int32_t effectValue) {
    if (effectValue > 0) {
        targetRole.Heal(effectValue);
    } else if (effectValue < 0) {
        targetRole.BeAttacked(effectValue);
    }
}

void PropEffectComponent::PropEffectAttack(const protoPB::SkillEffect& se, const protoPB::SkillJsonStruct& si,
                                           Pawn* opRole) {
    // A delayed attack has no settled targets yet, so it passes null and touches nobody's blood.
    // An effect placed on or at a target is therefore not shown here; only those placed by the
    // acting pawn are.
    if (si.delaychecktargettime() > 0) {
        ShowPropSkillEffect(nullptr, opRole, si);
        return;
    }
    GameScene* gs = Scene();
    for (const std::int32_t id : se.targetid()) {
        Pawn* pawn = gs != nullptr ? gs->GetPawn(id) : nullptr;
        if (pawn == nullptr) {
            engine::Log::Error("Role is null");
            // An id without a pawn in the scene is skipped, and the remaining targets are still
            // handled.
            continue;
        }
        if (si.effectparamvalue() != 0) BloodValueEffect(*pawn, si.effectparamvalue());
        ShowPropSkillEffect(pawn, opRole, si);
        if (!si.dureffectanime().empty()) {
            // The lasting effect goes into the target's own component, whose dictionary and owner
            // are that pawn's. Adding it to this one would attach it to the wrong pawn.
            if (PropEffectComponent* theirs = pawn->PropEffectComp()) theirs->AddEffectAnime(si);
        }
    }
}

// Second half of the delayed branch in PropEffectAttack. The use effect was already requested
// there, so only blood and lasting effects are handled here.
void PropEffectComponent::DelayCheckTargetDone(const protoPB::SkillEffect& se) {
    const auto si = Global::Instance().PropCfg.GetPropItem(se.proptype());
    GameScene* gs = Scene();
    if (!si || gs == nullptr || se.error() != protoPB::SE_NoneErr) return;
    for (const std::int32_t id : se.targetid()) {
        Pawn* pawn = gs->GetPawn(id);
        if (pawn == nullptr) {
            engine::Log::Error("Role is null");
            continue;
        }
        BloodValueEffect(*pawn, si->effectparamvalue());
        if (!si->dureffectanime().empty()) {
            if (PropEffectComponent* theirs = pawn->PropEffectComp()) theirs->AddEffectAnime(*si);
        }
    }
}

void PropEffectComponent::PropEffectDrop(const protoPB::SkillEffect& se, const protoPB::SkillJsonStruct& si,
                                         Pawn* opRole) {
    if (se.targetid_size() == 0) return;
    // A NaN or infinite coordinate would give the dropped object an unusable position, so it is
    // refused before either kind of drop is made.
    if (!std::isfinite(se.x()) || !std::isfinite(se.y())) {
        engine::Log::Warning("drop skipped: its point is not a number");
        return;
    }
    // The first target id names the dropped object itself, not a pawn: it becomes the prop's
    // TargetID or is handed to the trigger.
    const std::int32_t id = se.targetid(0);
    if (!si.istrigger()) {
        DropOnMap(se, id);
        return;
    }
    // A trigger is laid in the name of the pawn that used the prop, so it needs opRole; a plain
    // drop does not.
    if (opRole == nullptr) return;
    if (GameScene* gs = Scene()) PropTrigger::Lay(*gs, se, opRole->TargetID, id);
}

void PropEffectComponent::DropOnMap(const protoPB::SkillEffect& se, std::int32_t id) {
    GameScene* gs = Scene();
    const auto tmpl = Global::Instance().GetPropPrefab(se.proptype());
    if (!tmpl || gs == nullptr) return;
    engine::GameObject* root = gs->PropPointTargetRoot.Get();
    engine::GameObject* copy =
        engine::Object::Instantiate(*tmpl, root != nullptr ? &root->transform() : nullptr);
    if (copy == nullptr) return;
    Prop* prop = copy->GetComponent<Prop>();
    if (prop == nullptr) {
        engine::Log::Error("dropped prop template without Prop: " + copy->name());
        // Without a Prop there is no place for the id, so the copy is removed instead of being
        // left in the scene unregistered.
        engine::Object::Destroy(*copy);
        return;
    }
    prop->TargetID = id;
    copy->transform().SetLocalScale(tmpl->worldScale());
    // The record's point is flat: its x and y become world x and z, and the height comes from
    // Gold. A record of (3, 7) lands at x 3, z 7.
    copy->transform().SetPosition(engine::Vector3(se.x(), static_cast<float>(Gold::positionHeight), se.y()));
    if (MapPropComp* map = gs->PropMap()) map->AddProp(id, *copy);
}

// The buffer goes to the pawn named by the operation, not to this component's owner. SetBuffer
// looks up the table row again by prop type, so the row passed in is unused.
void PropEffectComponent::PropEffectBuffer(const protoPB::SkillEffect& se, const protoPB::SkillJsonStruct&,
                                           Pawn* opRole) {
    if (opRole == nullptr) return;
    if (BufferComponent* buffer = opRole->BufferComp()) buffer->SetBuffer(se.proptype());
}

// Inside this class the method's name hides the spell class of the same name, hence the leading ::
// on the type below.
void PropEffectComponent::FlySpell(const protoPB::SkillEffect& se, const protoPB::SkillJsonStruct& si,
                                   Pawn*) {
    if (!std::isfinite(se.x()) || !std::isfinite(se.y())) {
        engine::Log::Warning("flying spell skipped: its point is not a number");
        return;
    }
    const auto tmpl = Global::Instance().GetPropEffectPrefab(si.dureffectanime());
    engine::GameObject* copy = tmpl ? engine::Object::Instantiate(*tmpl) : nullptr;
    ::FlySpell* fs = copy ? copy->GetComponent<::FlySpell>() : nullptr;
    GameScene* gs = Scene();
    FlySpellManager* spells = gs ? gs->FlySpellMng() : nullptr;
    // One check covers a missing template, a copy without the spell component, a missing manager
    // and any target count other than one. Each of them ends in the cleanup below.
    if (fs == nullptr || se.targetid_size() != 1 || spells == nullptr) {
        engine::Log::Error("fs != null && se.TargetId.Count == 1:" + std::to_string(se.targetid_size()));
        // No event could ever end a spell left unregistered.
        if (copy) engine::Object::Destroy(*copy);
        return;
    }
    // The spell gets its record and row before the manager takes it.
    fs->Init(se, si);
    spells->Add(*fs);
}

void PropEffectComponent::SpawnColliderAttack(const protoPB::SkillEffect& se,
                                              const protoPB::SkillJsonStruct& si, Pawn*) {
    // The skill id is the key under which the manager receives the spell, so a record without a
    // positive one is refused before anything is created.
    if (se.skillid() <= 0) {
        engine::Log::Error("spawn collider attack dont has actor id");
        return;
    }
    GameScene* gs = Scene();
    ColliderSpellManager* spells = gs ? gs->ColliderSpellMng() : nullptr;
    const auto tmpl = Global::Instance().GetPropEffectPrefab(si.dureffectanime());
    // No copy is made without a manager to hold it. A valid spell further down therefore also
    // proves that gs is not null, which Init relies on.
    engine::GameObject* copy = tmpl && spells ? engine::Object::Instantiate(*tmpl) : nullptr;
    ColliderSpell* spell = copy ? copy->GetComponent<ColliderSpell>() : nullptr;
    if (spell == nullptr) {
        engine::Log::Error("ground spell template without ColliderSpell: " + si.dureffectanime());
        if (copy) engine::Object::Destroy(*copy);
        return;
    }
    spell->Init(*gs);
    copy->transform().SetPosition(engine::Vector3(se.x(), 0.0f, se.y()));
    spells->AddSpell(se.skillid(), *spell);
    ParticleEffect::PlayOn(*copy, nullptr, gs);
}

void PropEffectComponent::ShowPropSkillEffect(Pawn* targetPawn, Pawn* opPawn,
                                              const protoPB::SkillJsonStruct& si) {
    if (si.effectanime().empty() || opPawn == nullptr) return;
    const protoPB::ETransformParentType parent = si.parent();
    // These two placements read the target's transform below, so a null target must leave here.
    // Owner and the remaining placements need only opPawn.
    const bool needsTarget = parent == protoPB::Target || parent == protoPB::TargetPosition;
    if (needsTarget && targetPawn == nullptr) return;
    const auto tmpl = Global::Instance().GetPropEffectPrefab(si.effectanime());
    if (!tmpl) {
        engine::Log::Error("cant find effect prefab :" + si.effectanime());
        return;
    }
    // Half the acting pawn's height is used for every placement, including effects shown on a
    // target.
    const float h = opPawn->Height() * 0.5f;
    engine::GameObject* copy = nullptr;
    if (parent == protoPB::Target || parent == protoPB::Owner) {
        Pawn& on = parent == protoPB::Target ? *targetPawn : *opPawn;
        // Parented copies follow the pawn. Their height is local to it, and their scale is
        // corrected because the pawn's own scale would otherwise multiply into it.
        copy = engine::Object::Instantiate(*tmpl, &on.transform());
        if (copy == nullptr) return;
        copy->transform().SetLocalPosition(engine::Vector3(0.0f, h, 0.0f));
        copy->transform().SetLocalScale(ScaleUnder(*tmpl, on.transform()));
    } else {
        const engine::Vector3 at =
            (parent == protoPB::TargetPosition ? *targetPawn : *opPawn).transform().position();
        // Unparented copies stay where the pawn stood. Only x and z come from the pawn; h replaces
        // its height as a world coordinate.
        copy = engine::Object::Instantiate(*tmpl, engine::Vector3(at.x, h, at.z), tmpl->root().rotation);
        if (copy == nullptr) return;
    }
    ParticleEffect::PlayOn(*copy, opPawn, Scene());
}

// An entry alone is not enough: the handle must still refer to a living object, since an effect
// can be destroyed without RemoveEffectAnime being called.
bool PropEffectComponent::HasEffectAnime(protoPB::EPropType pType) const {
    const auto it = effectAnimeDict.find(pType);
    return it != effectAnimeDict.end() && it->second.IsAlive();
}

engine::GameObject* PropEffectComponent::EffectAnime(protoPB::EPropType pType) const {
    const auto it = effectAnimeDict.find(pType);
    return it == effectAnimeDict.end() ? nullptr : it->second.Get();
}

void PropEffectComponent::AddEffectAnime(const protoPB::SkillJsonStruct& si) {
    Pawn* pawn = owner.Get();
    // A second hit by the same prop type keeps the running effect and does not restart it.
    if (pawn == nullptr || HasEffectAnime(si.proptype())) return;
    const auto tmpl = Global::Instance().GetPropEffectPrefab(si.dureffectanime());
    if (!tmpl) return;
    engine::GameObject* copy = engine::Object::Instantiate(*tmpl, &pawn->transform());
    if (copy == nullptr) return;
    copy->transform().SetLocalPosition(engine::Vector3(0.0f, pawn->Height() * 0.5f, 0.0f));
    ParticleEffect::PlayOn(*copy, pawn, Scene());
    // A dead handle may still sit under this key, and a plain insert would keep it. Assigning
    // replaces it with the new copy.
    effectAnimeDict.insert_or_assign(si.proptype(), engine::Handle<engine::GameObject>(*copy));
}

void PropEffectComponent::RemoveEffectAnime(protoPB::EPropType pType) {
    const auto it = effectAnimeDict.find(pType);
    if (it == effectAnimeDict.end()) return;
    if (engine::GameObject* obj = it->second.Get()) engine::Object::Destroy(*obj);
    // The entry goes even when its object has already been destroyed.
    effectAnimeDict.erase(it);
}

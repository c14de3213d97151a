#pragma once

#include <functional>
#include <map>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "protocol/protoPB.pb.h"

class GameScene;
class Pawn;

// Applies the confirmed use of a prop by the effect its record names, and
// keeps the lasting effects attacks leave on its pawn (one per prop type).
class PropEffectComponent {
  public:
    using Handler = void (PropEffectComponent::*)(const protoPB::SkillEffect&,
                                                  const protoPB::SkillJsonStruct&, Pawn*);

    PropEffectComponent(GameScene* gs, Pawn& pawn);

    // The UseProp echo: opRole is the pawn the operation names, if known.
    void PropSkillEffect(const protoPB::SkillEffect& se, Pawn* opRole);
    // The server settled a delayed attack's targets: their blood changes and
    // their lasting effects start, which the attack's end takes off again.
    void DelayCheckTargetDone(const protoPB::SkillEffect& se);
    static void BloodValueEffect(Pawn& targetRole, std::int32_t effectValue);

    void AddEffectAnime(const protoPB::SkillJsonStruct& si);
    void RemoveEffectAnime(protoPB::EPropType pType);
    // A lasting effect that ended by itself counts as absent.
    bool HasEffectAnime(protoPB::EPropType pType) const;
    engine::GameObject* EffectAnime(protoPB::EPropType pType) const;

    void ShowPropSkillEffect(Pawn* targetPawn, Pawn* opPawn, const protoPB::SkillJsonStruct& si);

  private:
    void PropEffectAttack(const protoPB::SkillEffect& se, const protoPB::SkillJsonStruct& si, Pawn* opRole);
    void PropEffectDrop(const protoPB::SkillEffect& se, const protoPB::SkillJsonStruct& si, Pawn* opRole);
    void PropEffectBuffer(const protoPB::SkillEffect& se, const protoPB::SkillJsonStruct& si, Pawn* opRole);
    void FlySpell(const protoPB::SkillEffect& se, const protoPB::SkillJsonStruct& si, Pawn* opRole);
    void SpawnColliderAttack(const protoPB::SkillEffect& se, const protoPB::SkillJsonStruct& si,
                             Pawn* opRole);
    void DropOnMap(const protoPB::SkillEffect& se, std::int32_t id);

    GameScene* Scene() const;

    std::map<protoPB::EPropEffect, Handler> propEffectCallBacks;
    std::map<protoPB::EPropType, engine::Handle<engine::GameObject>> effectAnimeDict;
    engine::Handle<Pawn> owner;
    engine::Handle<GameScene> gameScene;
};

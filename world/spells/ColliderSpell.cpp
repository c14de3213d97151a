/*
 * Ends a ground spell by showing its prop's effect and removing its object. Init supplies the
 * scene that the effect is played with, and the bound type selects the prop record.
 * ColliderSpellManager::DestroySpell is what calls Explosion, after it has dropped its own entry.
 */
#include "world/spells/ColliderSpell.h"

#include "data/Global.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "world/effects/ParticleEffect.h"
#include "world/scene/GameScene.h"

ColliderSpell& ColliderSpell::Init(GameScene& gameScene) {
    gScene = &gameScene;
    return *this;
}

void ColliderSpell::Explosion() {
    // A missing record or an empty effect name leaves the template null: the effect is skipped,
    // but the object is still destroyed below.
    const auto record = Global::Instance().PropCfg.GetPropItem(type);
    const auto tmpl = record && !record->effectanime().empty()
                          ? Global::Instance().GetPropEffectPrefab(record->effectanime())
                          : nullptr;
    if (tmpl) {
        const engine::Vector3 p = transform().position();
        float height = p.y;
        // Raises the effect to the collider's centre: at y 2 with centre 0.5 and scale 2 it plays
        // at y 3.
        if (const auto* box = gameObject().GetComponent<engine::BoxCollider>())
            height = p.y + box->center().y * transform().lossyScale().y;
        const engine::Vector3 at(p.x, height, p.z);
        if (engine::GameObject* boom = engine::Object::Instantiate(*tmpl, at, tmpl->root().rotation))
            ParticleEffect::PlayOn(*boom, nullptr, gScene.Get());
    }
    engine::Object::Destroy(gameObject());
}

void ColliderSpell::RegisterType() {
    engine::ComponentRegistry::Register<ColliderSpell>(
        "ColliderSpell",
        [](engine::FieldBinder<ColliderSpell>& b) { b.Field("type", &ColliderSpell::type); });
}

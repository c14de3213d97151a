/*
 * Lays traps, reports when the local player steps on one, and plays the blast. Lay copies the
 * template, gives the copy its id, type and layer through SetData, and registers it with the
 * scene's TriggerManager. A contact only sends an operation; the trap itself changes nothing until
 * PlayEffect is called from outside.
 */
#include "world/triggers/PropTrigger.h"

#include "data/Global.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/platform/Log.h"
#include "net/Client.h"
#include "world/actors/OperationComponent.h"
#include "world/actors/Role.h"
#include "world/effects/ParticleEffect.h"
#include "world/scene/GameScene.h"
#include "world/triggers/TriggerManager.h"

namespace {
constexpr float kBlastLife = 5.0f;
}

void PropTrigger::Start() {
    if (const auto* box = gameObject().GetComponent<engine::BoxCollider>()) {
        // Half the box's height in world units, used as the world height of the blast: a size of 2
        // at scale 3 gives 3.
        height = box->size().y * transform().lossyScale().y * 0.5f;
    }
}

void PropTrigger::OnTriggerEnter(engine::Collider& other) {
    const Role* role = other.gameObject().GetComponent<Role>();
    const Client* client = Client::GetInstance();
    // Each client reports only its own player, so one step is not sent again by the other clients
    // that see it.
    if (role == nullptr || client == nullptr || !client->IsLocalRole(role->idInRoom)) return;
    if (role->idInRoom == OpRoleID) return;
    RequestOnPropTrigger(*role);
}

void PropTrigger::RequestOnPropTrigger(const Role& opRole) const {
    const engine::Vector3 p = opRole.transform().position();
    protoPB::OpPropTrigger op;
    op.set_proptriggerid(ID);
    op.set_roleid(opRole.idInRoom);
    op.set_x(p.x);
    // The message's y carries world z, as the ground position has two axes; the role's height is
    // not sent.
    op.set_y(p.z);
    OperationComponent::SendOperation(protoPB::OnPropTrigger, op);
}

void PropTrigger::PlayEffect() {
    const auto tmpl = Global::Instance().GetPropEffectPrefab(Type);
    if (!tmpl) return;
    const engine::Vector3 p = transform().position();
    // The copy goes under the trap's parent, not the trap, so removing the trap does not cut the
    // blast short.
    engine::GameObject* copy = engine::Object::InstantiateAt(*tmpl, transform().parent(), {p.x, height, p.z});
    if (copy == nullptr) return;
    ParticleEffect::PlayOn(*copy);
    engine::Object::Destroy(*copy, kBlastLife);
}

void PropTrigger::SetData(std::int32_t opRoleId, std::int32_t newId, protoPB::EPropType pType) {
    OpRoleID = opRoleId;
    ID = newId;
    Type = pType;
}

PropTrigger* PropTrigger::Lay(GameScene& gs, const protoPB::SkillEffect& se, std::int32_t opRoleId,
                              std::int32_t id) {
    const auto tmpl = Global::Instance().GetPropTriggerPrefab(se.proptype());
    if (!tmpl) return nullptr;
    engine::GameObject* root = gs.PropTriggerRoot.Get();
    engine::GameObject* copy =
        engine::Object::Instantiate(*tmpl, root != nullptr ? &root->transform() : nullptr);
    if (copy == nullptr) return nullptr;
    auto* trap = copy->GetComponent<PropTrigger>();
    if (trap == nullptr) {
        engine::Log::Error("trap template without PropTrigger: " + copy->name());
        engine::Object::Destroy(*copy);
        return nullptr;
    }
    copy->SetName(copy->name() + "-" + std::to_string(id));
    copy->transform().SetLocalScale(tmpl->worldScale());
    copy->transform().SetPosition(engine::Vector3(se.x(), 0.0f, se.y()));
    // Must come before AddPropTrigger, which files the trap under its ID; otherwise the trap would
    // be registered under the template's id.
    trap->SetData(opRoleId, id, se.proptype());
    TriggerManager* triggers = gs.SceneTriggerMng();
    // On false the manager has already destroyed the copy, so trap must not be used or destroyed
    // again here. With no manager the trap is still returned, but unregistered.
    if (triggers != nullptr && !triggers->AddPropTrigger(*trap)) return nullptr;
    return trap;
}

void PropTrigger::RegisterType() {
    engine::ComponentRegistry::Register<PropTrigger>("PropTrigger", [](engine::FieldBinder<PropTrigger>& b) {
        b.Field("ID", &PropTrigger::ID).Field("Type", &PropTrigger::Type).Field("Power", &PropTrigger::Power);
    });
}

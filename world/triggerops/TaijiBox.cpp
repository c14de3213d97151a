/*
 * Shows a box's single prop and enables its collider when the box opens, until OpTrigger has used
 * the prop up; state changes arrive through BeTrigger and the base's Apply, which calls Open or
 * Close here.
 */
#include "world/triggerops/TaijiBox.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"

void TaijiBox::Start() {
    propCount = 1;
    curState = 1;
    SetReachable(false);
}

void TaijiBox::SetReachable(bool on) {
    if (engine::GameObject* prop = PropObj.Get()) prop->SetActive(on);
    if (auto* box = gameObject().GetComponent<engine::BoxCollider>()) box->SetEnabled(on);
}

void TaijiBox::OpTrigger(int) {
    if (propCount <= 0) return;
    if (engine::GameObject* prop = PropObj.Get()) prop->SetActive(false);
    --propCount;
}

void TaijiBox::BeTrigger(int state) {
    // With false, state 0 opens and any other value closes, so the first 0 after Start's 1 opens
    // the box.
    Apply(state, false);
}

void TaijiBox::Open() {
    TriggerOp::Open();
    if (propCount > 0) SetReachable(true);
}

void TaijiBox::Close() {
    SetReachable(false);
    TriggerOp::Close();
}

void TaijiBox::RegisterType() {
    engine::ComponentRegistry::Register<TaijiBox>("TaijiBox", [](engine::FieldBinder<TaijiBox>& b) {
        BindTriggerOpFields(b);
        b.Field("PropObj", &TaijiBox::PropObj);
    });
}

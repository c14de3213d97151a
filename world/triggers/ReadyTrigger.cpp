/*
 * Reuses the base plate's contact report but sends it as OnReadyTrigger, so the inherited filter
 * to local roles still applies.
 */
#include "world/triggers/ReadyTrigger.h"

#include "engine/core/ComponentRegistry.h"

void ReadyTrigger::RequestOnTrigger(bool triggerType, engine::GameObject& other) {
    SendContact(protoPB::OnReadyTrigger, triggerType, other);
}

void ReadyTrigger::RegisterType() {
    engine::ComponentRegistry::Register<ReadyTrigger>(
        "ReadyTrigger", [](engine::FieldBinder<ReadyTrigger>& b) { BindTriggerFields(b); });
}

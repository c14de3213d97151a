/*
 * Passes 1 to the role's buffer component on entry and -1 on exit, so each handler undoes the
 * other's argument.
 */
#include "world/triggers/StealthTrigger.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "world/actors/Role.h"

namespace {

void Stealth(engine::Collider& other, std::int32_t value) {
    Role* role = other.gameObject().GetComponent<Role>();
    // Colliders without a Role, and roles without a buffer component, are ignored.
    if (BufferComponent* buffer = role ? role->BufferComp() : nullptr) buffer->Stealth(value);
}

}  // namespace

void StealthTrigger::OnTriggerEnter(engine::Collider& other) {
    Stealth(other, 1);
}

void StealthTrigger::OnTriggerExit(engine::Collider& other) {
    Stealth(other, -1);
}

void StealthTrigger::RegisterType() {
    engine::ComponentRegistry::Register<StealthTrigger>("StealthTrigger");
}

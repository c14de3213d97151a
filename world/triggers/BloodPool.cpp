/*
 * Registers the pool with the shared trigger fields and adds none of its own.
 */
#include "world/triggers/BloodPool.h"

#include "engine/core/ComponentRegistry.h"

void BloodPool::RegisterType() {
    engine::ComponentRegistry::Register<BloodPool>(
        "BloodPool", [](engine::FieldBinder<BloodPool>& b) { BindTriggerFields(b); });
}

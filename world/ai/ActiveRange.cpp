/*
 * Holds the settings of one activity area, registered as named fields, and takes its Id from the
 * object's name on waking.
 */
#include "world/ai/ActiveRange.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "world/actors/Target.h"

void ActiveRange::Awake() {
    // A name without a usable number leaves Id as it was.
    if (const auto id = Target::IdFromName(gameObject().name())) Id = *id;
}

void ActiveRange::RegisterType() {
    engine::ComponentRegistry::Register<ActiveRange>("ActiveRange", [](engine::FieldBinder<ActiveRange>& b) {
        b.Field("Id", &ActiveRange::Id)
            .Field("AITypeId", &ActiveRange::AITypeId)
            .Field("CheckRate", &ActiveRange::CheckRate)
            .Field("MaxCount", &ActiveRange::MaxCount)
            .Field("MinCount", &ActiveRange::MinCount)
            .Field("SpawnInterval", &ActiveRange::SpawnInterval);
    });
}

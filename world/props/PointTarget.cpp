/*
 * Takes a map point's id from its object's name on Awake and its type from the layout. GetID
 * therefore returns 0 until Awake has run, and afterwards too if the name yields no id.
 */
#include "world/props/PointTarget.h"

#include "engine/core/ComponentRegistry.h"
#include "world/actors/Target.h"
#include "world/props/Prop.h"

void PointTarget::Awake() {
    if (const auto id = Target::IdFromName(gameObject().name())) pointID = *id;
}

void PointTarget::RegisterType() {
    engine::ComponentRegistry::Register<PointTarget>("PointTarget", [](engine::FieldBinder<PointTarget>& b) {
        b.Custom(
            "type",
            [](PointTarget& p, const nlohmann::json& j, const engine::RefResolver&) {
                // Accepts a name or an integer; an unknown name throws.
                p.type =
                    ReadProtoEnum<protoPB::EPointType>(j, [](const std::string& n, protoPB::EPointType* v) {
                        return protoPB::EPointType_Parse(n, v);
                    });
            },
            [](PointTarget& dst, const PointTarget& src, const engine::CopyMap&) { dst.type = src.type; });
    });
}

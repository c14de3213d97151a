/*
 * Prepares a material as a target on Awake and binds its layout fields. It derives from Target,
 * not Prop, so it binds its own count and has no fall animation.
 */
#include "world/props/PropMaterial.h"

#include "engine/core/ComponentRegistry.h"
#include "world/props/Prop.h"

void PropMaterial::Awake() {
    TargetInit();
    // Set after TargetInit, so this value stands whatever the base setup does.
    isTarget = true;
}

void PropMaterial::RegisterType() {
    engine::ComponentRegistry::Register<PropMaterial>(
        "PropMaterial", [](engine::FieldBinder<PropMaterial>& b) {
            Target::BindTargetFields(b);
            b.Custom(
                 "Type",
                 [](PropMaterial& m, const nlohmann::json& j, const engine::RefResolver&) {
                     // Takes the material's name or its number, and throws on an unknown name.
                     m.Type = ReadProtoEnum<protoPB::EPropMaterial>(
                         j, [](const std::string& n, protoPB::EPropMaterial* v) {
                             return protoPB::EPropMaterial_Parse(n, v);
                         });
                 },
                 [](PropMaterial& dst, const PropMaterial& src, const engine::CopyMap&) {
                     dst.Type = src.Type;
                 })
                .Field("Count", &PropMaterial::Count);
        });
}

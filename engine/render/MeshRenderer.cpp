/*
 * Registers the box renderer's layout fields with the component registry, turning JSON values into
 * the size member and the material inherited from Renderer. Colour and emission go through custom
 * readers, since they live inside the material and not in members of the renderer itself.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/ComponentRegistry.h"

namespace engine {

void MeshRenderer::Register() {
    ComponentRegistry::Register<MeshRenderer>("MeshRenderer", [](FieldBinder<MeshRenderer>& b) {
        b.Field("size", &MeshRenderer::size)
            .Custom(
                "color",
                [](MeshRenderer& r, const nlohmann::json& j, const RefResolver&) {
                    r.material().color = detail::ReadColor(j);
                },
                // The whole material travels with the colour: emission and keywords too.
                [](MeshRenderer& dst, const MeshRenderer& src, const CopyMap&) {
                    dst.material() = src.material();
                })
            .Custom("emissionColor",
                    [](MeshRenderer& r, const nlohmann::json& j, const RefResolver&) {
                        // No copier is given here or for the keyword below, because the one on
                        // "color" already assigns the whole material.
                        r.material().SetColor(Material::kEmissionColor, detail::ReadColor(j));
                    })
            .Custom("emission", [](MeshRenderer& r, const nlohmann::json& j, const RefResolver& refs) {
                bool on = false;
                FieldCodec<bool>::Read(j, on, refs);
                if (on) {
                    r.material().EnableKeyword(Material::kEmissionKeyword);
                } else {
                    r.material().DisableKeyword(Material::kEmissionKeyword);
                }
            });
    });
}

}  // namespace engine

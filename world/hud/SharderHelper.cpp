/*
 * Turns on a material's emission keyword and sets its emission colour, each through one material
 * call.
 */
#include "world/hud/SharderHelper.h"

#include "engine/render/Material.h"

void SharderHelper::EnableEmission(engine::Material& m) {
    m.EnableKeyword(engine::Material::kEmissionKeyword);
}

void SharderHelper::SetEmission(engine::Material& m, const engine::Color& c) {
    m.SetColor(engine::Material::kEmissionColor, c);
}

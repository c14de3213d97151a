/*
 * Holds a material's colours and keywords. The main colour lives in the color member, other
 * properties in colors_; the setter and getter pick between them by name, and emission combines a
 * keyword with a colour.
 */
#include "engine/render/Material.h"

namespace engine {
namespace {

constexpr Color kBlack{0.0f, 0.0f, 0.0f, 1.0f};

}  // namespace

void Material::SetColor(std::string_view property, const Color& value) {
    if (property == kMainColor) {
        color = value;
        return;
    }
    auto it = colors_.find(property);
    if (it == colors_.end()) {
        colors_.emplace(std::string(property), value);
    } else {
        it->second = value;
    }
}

Color Material::GetColor(std::string_view property) const {
    if (property == kMainColor) return color;
    const auto it = colors_.find(property);
    // An unset property reads as opaque black; HasColor tells it from one set to black.
    return it != colors_.end() ? it->second : kBlack;
}

bool Material::HasColor(std::string_view property) const {
    return property == kMainColor || colors_.find(property) != colors_.end();
}

void Material::EnableKeyword(std::string_view keyword) {
    keywords_.emplace(keyword);
}

void Material::DisableKeyword(std::string_view keyword) {
    const auto it = keywords_.find(keyword);
    if (it != keywords_.end()) keywords_.erase(it);
}

bool Material::IsKeywordEnabled(std::string_view keyword) const {
    return keywords_.find(keyword) != keywords_.end();
}

Color Material::emission() const {
    // The keyword gates the colour without erasing it, so enabling it again brings the stored
    // value back.
    return IsKeywordEnabled(kEmissionKeyword) ? GetColor(kEmissionColor) : kBlack;
}

}  // namespace engine

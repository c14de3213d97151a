/*
 * Keeps an image's fill amount in range, describes its state as text and binds its members to
 * layout fields. The binding writes straight to the members, so Awake passes the loaded fill
 * amount through the setter again. Sprites are held by shared pointer, and a copied image shares
 * them with its source.
 */
#include "engine/ui/Image.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Resources.h"
#include "engine/platform/Log.h"
#include "engine/ui/Sprite.h"

namespace engine {

void Image::SetFillAmount(float amount) {
    // NaN is caught first, since a clamp built on comparisons could let it through.
    fillAmount_ = std::isnan(amount) ? 0.0f : Clamp01(amount);
}

void Image::Awake() {
    // A layout value of 1.5 becomes 1 here.
    SetFillAmount(fillAmount_);
}

std::string Image::Describe() const {
    // Names the override while one is set, so the text shows what is displayed rather than the
    // base sprite.
    const auto& s = activeSprite();
    std::string out = fmt::format("Image(sprite={}, color=({:g},{:g},{:g},{:g})", s ? s->name() : "none",
                                  color_.r, color_.g, color_.b, color_.a);
    if (type_ == Type::Filled) out += fmt::format(", fill={:g}", fillAmount_);
    if (!raycastTarget_) out += ", noRaycast";
    return out + ")";
}

namespace {
// A sprite field in a layout is the resource path of a PNG, or null.
void ReadSprite(std::shared_ptr<const Sprite>& out, const nlohmann::json& j) {
    // Null clears the sprite and is not an error, while a value of another type than string
    // throws.
    if (j.is_null()) {
        out.reset();
        return;
    }
    if (!j.is_string()) throw std::runtime_error("expected a sprite path");
    out = Resources::Load<Sprite>(j.get<std::string>());
    // A path that loads nothing leaves the sprite null and logs a warning, so one absent picture
    // does not stop the layout from loading.
    if (out == nullptr) Log::Warning("sprite not found: " + j.get<std::string>());
}
}  // namespace

void Image::Register() {
    ComponentRegistry::Register<Image>("Image", [](FieldBinder<Image>& b) {
        b.Field<Color>("color", &Image::color_)
            .Field<bool>("raycastTarget", &Image::raycastTarget_)
            .Custom(
                "sprite",
                [](Image& i, const nlohmann::json& j, const RefResolver&) { ReadSprite(i.sprite_, j); },
                [](Image& dst, const Image& src, const CopyMap&) { dst.sprite_ = src.sprite_; })
            .Custom(
                "overrideSprite",
                [](Image& i, const nlohmann::json& j, const RefResolver&) {
                    // Read separately from the base sprite: a null here leaves the image showing
                    // that one.
                    ReadSprite(i.overrideSprite_, j);
                },
                [](Image& dst, const Image& src, const CopyMap&) {
                    dst.overrideSprite_ = src.overrideSprite_;
                })
            .Enum("type", &Image::type_, {{"Simple", Type::Simple}, {"Filled", Type::Filled}})
            .Enum("fillMethod", &Image::fillMethod_,
                  {{"Horizontal", FillMethod::Horizontal},
                   {"Vertical", FillMethod::Vertical},
                   {"Radial90", FillMethod::Radial90},
                   {"Radial180", FillMethod::Radial180},
                   {"Radial360", FillMethod::Radial360}})
            .Field("fillAmount", &Image::fillAmount_)
            .Field("fillClockwise", &Image::fillClockwise_)
            .Field("fillOrigin", &Image::fillOrigin_)
            .Field("preserveAspect", &Image::preserveAspect_);
    });
}

}  // namespace engine

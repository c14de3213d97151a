#pragma once

#include <memory>
#include <string>

#include "engine/ui/Graphic.h"

namespace engine {

class Sprite;

// A sprite (or plain colour) tinted by the colour. Filled images show a
// part of themselves: fillAmount 0 (nothing) to 1 (all), along fillMethod
// (radial methods sweep about the centre from fillOrigin).
class Image final : public Graphic {
  public:
    enum class Type { Simple, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

    const std::shared_ptr<const Sprite>& sprite() const { return sprite_; }
    void SetSprite(std::shared_ptr<const Sprite> s) { sprite_ = std::move(s); }
    // Shown in place of the sprite while set.
    const std::shared_ptr<const Sprite>& overrideSprite() const { return overrideSprite_; }
    void SetOverrideSprite(std::shared_ptr<const Sprite> s) { overrideSprite_ = std::move(s); }
    const std::shared_ptr<const Sprite>& activeSprite() const {
        return overrideSprite_ ? overrideSprite_ : sprite_;
    }

    Type type() const { return type_; }
    void SetType(Type t) { type_ = t; }
    FillMethod fillMethod() const { return fillMethod_; }
    void SetFillMethod(FillMethod m) { fillMethod_ = m; }
    float fillAmount() const { return fillAmount_; }
    // Clamped to [0,1]; NaN reads as 0.
    void SetFillAmount(float amount);
    bool fillClockwise() const { return fillClockwise_; }
    void SetFillClockwise(bool cw) { fillClockwise_ = cw; }
    // 0 bottom, 1 right, 2 top, 3 left (radial 360; other methods use 0/1).
    int fillOrigin() const { return fillOrigin_; }
    void SetFillOrigin(int origin) { fillOrigin_ = origin; }
    bool preserveAspect() const { return preserveAspect_; }
    void SetPreserveAspect(bool on) { preserveAspect_ = on; }

    void Awake() override;
    std::string Describe() const override;
    static void Register();

  private:
    std::shared_ptr<const Sprite> sprite_;
    std::shared_ptr<const Sprite> overrideSprite_;
    Type type_ = Type::Simple;
    FillMethod fillMethod_ = FillMethod::Radial360;
    float fillAmount_ = 1.0f;
    bool fillClockwise_ = true;
    int fillOrigin_ = 2;
    bool preserveAspect_ = false;
};

}  // namespace engine

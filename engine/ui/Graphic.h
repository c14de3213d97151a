#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/UiDescribable.h"

namespace engine {

class Canvas;
class RectTransform;

// Something drawn in a widget's rectangle: a colour (alpha included) and
// whether it takes pointer hits. A graphic that takes hits blocks whatever
// lies under it, even when fully transparent.
class Graphic : public Component, public UiDescribable {
  public:
    const Color& color() const { return color_; }
    void SetColor(const Color& c) { color_ = c; }
    bool raycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool on) { raycastTarget_ = on; }

    RectTransform* rectTransform() const;
    // The nearest canvas above (or on) this object; null outside any canvas.
    Canvas* canvas() const;

  protected:
    Color color_;
    bool raycastTarget_ = true;
};

}  // namespace engine

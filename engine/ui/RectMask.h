#pragma once

#include "engine/core/Component.h"

namespace engine {

// Clips its descendants to its own rectangle, for drawing and for pointer
// hits (a scroll view's viewport: rows scrolled out of sight take no taps).
class RectMask final : public Component {
  public:
    static void Register();
};

}  // namespace engine

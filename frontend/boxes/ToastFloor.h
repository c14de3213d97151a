#pragma once

#include "engine/core/Component.h"

namespace engine {
class RectTransform;
}

// Marks a widget the gain toast must not cover (the match's prop bar, whose
// counts sit along the lower edge): while the widget is shown, a toast that
// would overlap it is raised to stand just above it.
class ToastFloor final : public engine::Component {
  public:
    // Gap between the widget's top and the raised toast, in interface units.
    static constexpr float kGap = 10.0f;

    // Raises the toast above every shown floor it overlaps.
    static void Lift(engine::RectTransform& toast);

    static void RegisterType();
};

#pragma once

#include "engine/core/Component.h"
#include "engine/ui/UiDescribable.h"

namespace engine {

// Base of widgets the player operates. The interactable flag and the
// component's enabled flag are separate: a widget reacts only when it is
// interactable, enabled and its object active. A widget that is enabled but
// not interactable still takes the pointer (nothing under it reacts).
class Selectable : public Component, public UiDescribable {
  public:
    bool interactable() const { return interactable_; }
    void SetInteractable(bool on) { interactable_ = on; }
    bool IsInteractable() const { return interactable_ && isActiveAndEnabled(); }

  protected:
    std::string DescribeFlags() const;
    bool interactable_ = true;
};

}  // namespace engine

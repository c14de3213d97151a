#pragma once

#include "engine/ui/PointerHandlers.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

// Runs its click listeners, in the order they were added, on a click while
// it is interactable and enabled.
class Button final : public Selectable, public IPointerClickHandler {
  public:
    UiEvent<> onClick;

    void OnPointerClick(PointerEventData& e) override;
    // A click from code, with the same conditions as a pointer's.
    void Press();

    std::string Describe() const override;
    static void Register();
};

}  // namespace engine

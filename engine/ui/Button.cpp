#include "engine/ui/Button.h"

#include "engine/core/ComponentRegistry.h"

namespace engine {

void Button::OnPointerClick(PointerEventData& /*e*/) {
    Press();
}

void Button::Press() {
    if (IsInteractable()) onClick.Invoke();
}

std::string Button::Describe() const {
    return "Button(" + DescribeFlags() + ")";
}

void Button::Register() {
    ComponentRegistry::Register<Button>(
        "Button", [](FieldBinder<Button>& b) { b.Field<bool>("interactable", &Button::interactable_); });
}

}  // namespace engine

/*
 * Routes pointer clicks and clicks from code through Press, which invokes onClick only while the
 * button is interactable. Register binds the listeners named in a layout to the same event.
 */
#include "engine/ui/Button.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/ListenerBinder.h"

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
    ComponentRegistry::Register<Button>("Button", [](FieldBinder<Button>& b) {
        b.Field<bool>("interactable", &Button::interactable_)
            .Custom("onClick", [](Button& c, const nlohmann::json& j, const RefResolver& refs) {
                for (auto& call : ListenerBinder::Bind(c, "Button.onClick", ArgKind::None, j, refs)) {
                    // Captured by value, since the list being looped over is gone by the time a
                    // click arrives.
                    c.onClick.AddListener([call] { call(CallArg{}); });
                }
            });
    });
}

}  // namespace engine

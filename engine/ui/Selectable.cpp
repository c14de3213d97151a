/*
 * Puts the interactable and enabled flags into words, such as "notInteractable, disabled".
 */
#include "engine/ui/Selectable.h"

namespace engine {

std::string Selectable::DescribeFlags() const {
    std::string out = interactable_ ? "interactable" : "notInteractable";
    if (!enabled()) out += ", disabled";
    return out;
}

}  // namespace engine

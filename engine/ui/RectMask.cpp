/*
 * Makes RectMask known to the component registry under the name "RectMask".
 */
#include "engine/ui/RectMask.h"

#include "engine/core/ComponentRegistry.h"

namespace engine {

void RectMask::Register() {
    ComponentRegistry::Register<RectMask>("RectMask");
}

}  // namespace engine

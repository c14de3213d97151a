/*
 * Neither lookup keeps its result, so both follow the object when it is reparented; the canvas
 * search includes the object itself.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

RectTransform* Graphic::rectTransform() const {
    return GetComponent<RectTransform>();
}

Canvas* Graphic::canvas() const {
    for (const Transform* t = &transform(); t != nullptr; t = t->parent()) {
        if (auto* c = t->GetComponent<Canvas>()) return c;
    }
    return nullptr;
}

}  // namespace engine

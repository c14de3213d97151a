/*
 * Lifts a toast clear of marked widgets by comparing their world rectangles in one pass, in the
 * order the search returns them.
 */
#include "frontend/boxes/ToastFloor.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"

void ToastFloor::Lift(engine::RectTransform& toast) {
    for (const ToastFloor* floor : engine::GameObject::FindObjectsOfType<ToastFloor>()) {
        const auto* widget = floor->GetComponent<engine::RectTransform>();
        if (widget == nullptr || !floor->isActiveAndEnabled()) continue;
        const engine::Rect under = widget->worldRect();
        // Read again for each floor, since an earlier one may have raised the toast.
        const engine::Rect at = toast.worldRect();
        const bool across = at.x < under.xMax() && under.x < at.xMax();
        if (!across || at.y >= under.yMax() || at.yMax() <= under.y) continue;
        // Screen pixels per interface unit, from the toast's own scale on screen.
        const float scale = at.height > 0.0f && toast.height() > 0.0f ? at.height / toast.height() : 1.0f;
        engine::Vector3 p = toast.position();
        // Moves by the bottom edge's shortfall: floor top 100, scale 2 and toast bottom 60 give
        // 100 + 20 - 60 = 60, so the bottom lands at 120.
        p.y += under.yMax() + kGap * scale - at.y;
        toast.SetPosition(p);
    }
}

void ToastFloor::RegisterType() {
    engine::ComponentRegistry::Register<ToastFloor>("ToastFloor");
}

/*
 * Moves the content rectangle with a drag and keeps it over the viewport. OnBeginDrag records
 * where the pointer and the content started, and OnDrag derives the new place from those two
 * starts rather than adding up steps, so clamping along the way leaves no drift. Positions go
 * through SetContentAnchoredPosition, which holds disabled axes still and then calls UpdateBounds.
 */
#include "engine/ui/ScrollRect.h"

#include <fmt/format.h>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Transform.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"

namespace engine {

RectTransform* ScrollRect::viewport() const {
    if (RectTransform* v = viewport_.Get()) return v;
    return GetComponent<RectTransform>();
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    RectTransform* c = content_.Get();
    if (c == nullptr || !isActiveAndEnabled()) return;
    dragging_ = true;
    // From where the finger went down, so the content keeps under it.
    pointerStart_ = e.pressPosition;
    contentStart_ = c->anchoredPosition();
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!dragging_ || !isActiveAndEnabled() || content_.Get() == nullptr) return;
    SetContentAnchoredPosition(contentStart_ + ScreenToContentDelta(e.position - pointerStart_));
}

void ScrollRect::OnEndDrag(PointerEventData& /*e*/) {
    dragging_ = false;
}

void ScrollRect::SetContentAnchoredPosition(Vector2 position) {
    RectTransform* c = content_.Get();
    if (c == nullptr) return;
    const Vector2 current = c->anchoredPosition();
    // A disabled axis keeps its current value, whatever was asked for.
    if (!horizontal_) position.x = current.x;
    if (!vertical_) position.y = current.y;
    if (position != current) c->SetAnchoredPosition(position);
    UpdateBounds();
}

// The anchored position is measured in the parent's units, so the parent's scale is divided out:
// 30 pixels under scale 2 become 15. A zero scale gives 0 instead of a division by zero.
Vector2 ScrollRect::ScreenToContentDelta(Vector2 d) const {
    const RectTransform* c = content_.Get();
    const Transform* parent = c != nullptr ? c->transform().parent() : nullptr;
    if (parent == nullptr) return d;
    const Vector3 s = parent->lossyScale();
    return {s.x != 0.0f ? d.x / s.x : 0.0f, s.y != 0.0f ? d.y / s.y : 0.0f};
}

// Both rectangles are compared in screen pixels. With a view of 0 to 100, content at 20 to 200
// leaves a gap at the low end and is moved by -20.
void ScrollRect::UpdateBounds() {
    RectTransform* c = content_.Get();
    const RectTransform* view = viewport();
    if (c == nullptr || view == nullptr || movementType_ != MovementType::Clamped) return;
    const Rect v = view->worldRect();
    const Rect r = c->worldRect();
    const Vector2 pivot = c->pivot();
    Vector2 offset{0.0f};
    for (int axis = 0; axis < 2; ++axis) {
        if ((axis == 0 && !horizontal_) || (axis == 1 && !vertical_)) continue;
        float lo = r.min()[axis];
        float hi = r.max()[axis];
        const float size = hi - lo;
        const float viewSize = v.size()[axis];
        // A content smaller than the view rests where its pivot puts it.
        if (size < viewSize) {
            // Widens the span to the view's size, shared out by the pivot. A view of 0 to 100 with
            // content at 10 to 50 and pivot 1 gives -50 to 50, so the content moves by 50 and ends
            // at 60 to 100.
            const float extra = viewSize - size;
            lo -= extra * pivot[axis];
            hi += extra * (1.0f - pivot[axis]);
        }
        // The span is at least as long as the view here, so at most one end can show a gap.
        if (lo > v.min()[axis]) {
            offset[axis] = v.min()[axis] - lo;
        } else if (hi < v.max()[axis]) {
            offset[axis] = v.max()[axis] - hi;
        }
    }
    if (offset != Vector2(0.0f)) c->SetAnchoredPosition(c->anchoredPosition() + ScreenToContentDelta(offset));
}

std::string ScrollRect::Describe() const {
    const RectTransform* c = content_.Get();
    const Vector2 p = c != nullptr ? c->anchoredPosition() : Vector2(0.0f);
    return fmt::format("ScrollRect(content=({:g},{:g}))", p.x, p.y);
}

void ScrollRect::Register() {
    ComponentRegistry::Register<ScrollRect>("ScrollRect", [](FieldBinder<ScrollRect>& b) { BindFields(b); });
}

}  // namespace engine

/*
 * Computes a widget's rectangle from its anchors, pivot, size delta and anchored position, and
 * keeps the Transform's local position in step with it. Adopt and Apply share written_, the local
 * position last stored: Adopt turns a differing Transform position into an anchored position, and
 * Apply writes the position derived from the fields. Adopt has to run before Apply, or a position
 * set directly on the Transform would be overwritten. Offsets read from a layout wait in the
 * pending fields until Settle folds them in. Chain syncs run from the topmost rectangle down,
 * because each one is placed inside its parent's.
 */
#include "engine/ui/RectTransform.h"

#include <array>
#include <limits>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GridLayoutGroup.h"

namespace engine {

// A root canvas reports the centre whatever pivot_ holds, matching the pivot RectWithin uses for
// it.
Vector2 RectTransform::pivot() const {
    return isCanvasRoot() ? Vector2(0.5f, 0.5f) : pivot_;
}

RectTransform* RectTransform::parentRect() const {
    Transform* p = transform().parent();
    return p != nullptr ? p->GetComponent<RectTransform>() : nullptr;
}

bool RectTransform::isCanvasRoot() const {
    return ownRootCanvas() != nullptr;
}

const RectTransform::Siblings& RectTransform::siblings() const {
    const std::uint64_t version = gameObject().componentsVersion();
    // The stored version starts with all bits set, so the first call does the lookup unless the
    // object's counter has that very value.
    if (siblings_.version != version) {
        siblings_ = {version, GetComponent<Canvas>(), GetComponent<GridLayoutGroup>()};
    }
    return siblings_;
}

const Canvas* RectTransform::ownRootCanvas() const {
    const Canvas* c = canvas();
    return c != nullptr && c->isRootCanvas() ? c : nullptr;
}

// With no parent rectangle the result is zero-sized at the origin, so anchors add nothing and
// sizeDelta alone gives the size.
Rect RectTransform::parentRectValue() const {
    const RectTransform* parent = parentRect();
    return parent != nullptr ? parent->rect() : Rect{};
}

// Recurses up through the parents on every call, which is why tree passes use SyncWithin and hand
// the parent's rectangle down instead.
Rect RectTransform::rect() const {
    const Canvas* root = ownRootCanvas();
    return RectWithin(root != nullptr ? Rect{} : parentRectValue(), root);
}

// On each axis the size is the anchored share of the parent plus sizeDelta: parent width 200,
// anchors 0.25 to 0.75 and sizeDelta 10 give 110. The corner lies relative to the pivot, so with
// pivot 0.5 x is -55. A root canvas ignores the anchors and takes the canvas size.
Rect RectTransform::RectWithin(const Rect& parentRect, const Canvas* rootCanvas) const {
    Settle();
    const Vector2 size = rootCanvas != nullptr ? rootCanvas->canvasSize()
                                               : parentRect.size() * (anchorMax_ - anchorMin_) + sizeDelta_;
    const Vector2 p = rootCanvas != nullptr ? Vector2(0.5f, 0.5f) : pivot_;
    return {-p.x * size.x, -p.y * size.y, size.x, size.y};
}

// The pivot picks a point between the two anchors. For a parent spanning -100 to 100 with anchors
// 0.25 and 0.75, pivot 0 gives -50 and pivot 0.5 gives 0.
Vector2 RectTransform::AnchorPointWithin(const Rect& parentRect) const {
    Settle();
    const Vector2 a = anchorMin_ + (anchorMax_ - anchorMin_) * pivot_;
    return parentRect.min() + a * parentRect.size();
}

// Each step moves one corner and leaves the opposite one in place, so both offsets hold at the
// end. On one axis with size 100, position 0, pivot 0.5 and pending offsets 10 and -10: the first
// step gives size 40 and position 30, the second size -20 and position 0. It runs from const
// readers, hence the mutable fields.
void RectTransform::Settle() const {
    if (pendingOffsetMin_) {
        const Vector2 offset = *pendingOffsetMin_ - (anchoredPosition_ - sizeDelta_ * pivot_);
        sizeDelta_ -= offset;
        anchoredPosition_ += offset * (Vector2(1.0f) - pivot_);
        pendingOffsetMin_.reset();
    }
    if (pendingOffsetMax_) {
        const Vector2 offset =
            *pendingOffsetMax_ - (anchoredPosition_ + sizeDelta_ * (Vector2(1.0f) - pivot_));
        sizeDelta_ += offset;
        anchoredPosition_ += offset * pivot_;
        pendingOffsetMax_.reset();
    }
}

void RectTransform::Adopt() const {
    Settle();
    // Tested before the parent is looked up, to skip that walk when there is nothing to adopt.
    if (!hasWritten_) return;
    const Canvas* root = ownRootCanvas();
    if (root == nullptr) Adopt(parentRectValue(), nullptr);
}

void RectTransform::Adopt(const Rect& parentRect, const Canvas* rootCanvas) const {
    Settle();
    // Before the first Apply, written_ means nothing and the layout's values win. A root canvas
    // takes its place from the canvas, never from the Transform.
    if (!hasWritten_ || rootCanvas != nullptr) return;
    const Vector3 lp = transform().localPosition();
    if (lp == written_) return;
    anchoredPosition_ = Vector2(lp.x, lp.y) - AnchorPointWithin(parentRect);
    written_ = lp;
}

// Finds the parent rectangle and canvas itself; the overload below serves callers that already
// have them.
void RectTransform::Apply() const {
    const Canvas* root = ownRootCanvas();
    Apply(root != nullptr ? Rect{} : parentRectValue(), root);
}

void RectTransform::Apply(const Rect& parentRect, const Canvas* rootCanvas) const {
    Transform& t = transform();
    if (rootCanvas != nullptr) {
        const float s = rootCanvas->scaleFactor();
        // Canvas units times the scale factor give screen pixels. A canvas of 800 by 600 at scale
        // 2 is centred at (800, 600), the centre because its pivot is 0.5.
        const Vector2 size = rootCanvas->canvasSize() * s;
        t.SetLocalScale({s, s, 1.0f});
        t.SetPosition({size.x * 0.5f, size.y * 0.5f, 0.0f});
        // SetPosition took a world position, so the local one is read back for later comparison.
        written_ = t.localPosition();
        hasWritten_ = true;
        return;
    }
    const Vector3 lp = t.localPosition();
    const Vector2 xy = AnchorPointWithin(parentRect) + anchoredPosition_;
    // Rectangles place only x and y; the Transform keeps its own z.
    const Vector3 target{xy.x, xy.y, lp.z};
    if (target != lp) t.SetLocalPosition(target);
    written_ = target;
    hasWritten_ = true;
}

void RectTransform::Sync() const {
    const Canvas* root = ownRootCanvas();
    SyncWithin(root != nullptr ? Rect{} : parentRectValue(), root);
}

Rect RectTransform::SyncWithin(const Rect& parentRect, const Canvas* rootCanvas) const {
    Adopt(parentRect, rootCanvas);
    Apply(parentRect, rootCanvas);
    return RectWithin(parentRect, rootCanvas);
}

// Recurses to the topmost rectangle first, so each Transform is written after those of its
// ancestors.
RectTransform::Placement RectTransform::SyncChainPlacement() const {
    Placement placed;
    if (const RectTransform* parent = parentRect()) {
        placed.parentRect = parent->SyncChainPlacement().rect;
        // A grid places its children, and may resize itself, before they are read.
        if (auto* g = parent->grid(); g != nullptr && g->isActiveAndEnabled() && !GridFreeze::active()) {
            g->LayoutNow();
            placed.parentRect = parent->rect();
        }
    }
    placed.rootCanvas = ownRootCanvas();
    placed.rect = SyncWithin(placed.parentRect, placed.rootCanvas);
    return placed;
}

void RectTransform::SyncChain() const {
    SyncChainPlacement();
}

Vector2 RectTransform::anchoredPosition() const {
    Adopt();
    return anchoredPosition_;
}

// In this and the following setters Adopt comes before the change, since it works out the anchored
// position from the current anchors, pivot and parent. Changing a field first would convert a
// directly written position against the wrong values.
void RectTransform::SetAnchorMin(Vector2 v) {
    Adopt();
    anchorMin_ = v;
    Apply();
}
void RectTransform::SetAnchorMax(Vector2 v) {
    Adopt();
    anchorMax_ = v;
    Apply();
}
void RectTransform::SetPivot(Vector2 v) {
    Adopt();
    pivot_ = v;
    Apply();
}
void RectTransform::SetSizeDelta(Vector2 v) {
    Adopt();
    sizeDelta_ = v;
    Apply();
}
void RectTransform::SetAnchoredPosition(Vector2 v) {
    Adopt();
    anchoredPosition_ = v;
    Apply();
}

// The position is read first: it settles pending layout offsets, which
// change sizeDelta_ too.
Vector2 RectTransform::offsetMin() const {
    const Vector2 position = anchoredPosition();
    return position - sizeDelta_ * pivot_;
}
Vector2 RectTransform::offsetMax() const {
    const Vector2 position = anchoredPosition();
    return position + sizeDelta_ * (Vector2(1.0f) - pivot_);
}

// Moves the lower-left corner and keeps the upper-right one: the size shrinks by the offset and
// the pivot shifts by the share of it beyond the pivot. With pivot 0.5, an offset of 20 turns size
// 100 into 80 and moves the position by 10.
void RectTransform::SetOffsetMin(Vector2 v) {
    const Vector2 offset = v - offsetMin();
    Adopt();
    sizeDelta_ -= offset;
    anchoredPosition_ += offset * (Vector2(1.0f) - pivot_);
    Apply();
}

// The mirror of SetOffsetMin: the lower-left corner stays, so the position shifts by offset times
// the pivot.
void RectTransform::SetOffsetMax(Vector2 v) {
    const Vector2 offset = v - offsetMax();
    Adopt();
    sizeDelta_ += offset;
    anchoredPosition_ += offset * pivot_;
    Apply();
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    // sizeDelta_ is read directly below, so pending offsets must be folded in first.
    Settle();
    const int i = axis == Axis::Horizontal ? 0 : 1;
    const RectTransform* parent = parentRect();
    const float parentSize = parent != nullptr ? parent->rect().size()[i] : 0.0f;
    Vector2 delta = sizeDelta_;
    // Solves the size formula of RectWithin for sizeDelta: a parent of 400 with anchors 0 and 1
    // and a wanted size of 300 gives -100.
    delta[i] = size - parentSize * (anchorMax_[i] - anchorMin_[i]);
    SetSizeDelta(delta);
}

// Syncs the ancestors first so TransformPoint works on current Transforms. All four corners are
// needed because under rotation any of them may be the outermost.
Rect RectTransform::worldRect() const {
    const Rect r = SyncChainPlacement().rect;
    const std::array<Vector3, 4> corners = {Vector3(r.x, r.y, 0.0f), Vector3(r.xMax(), r.y, 0.0f),
                                            Vector3(r.x, r.yMax(), 0.0f), Vector3(r.xMax(), r.yMax(), 0.0f)};
    Vector2 lo(std::numeric_limits<float>::max());
    Vector2 hi(std::numeric_limits<float>::lowest());
    for (const Vector3& c : corners) {
        const Vector3 w = transform().TransformPoint(c);
        lo = glm::min(lo, Vector2(w.x, w.y));
        hi = glm::max(hi, Vector2(w.x, w.y));
    }
    return Rect::MinMax(lo, hi);
}

Vector3 RectTransform::position() const {
    SyncChain();
    return transform().position();
}

// The chain is synced first so the screen point converts through up-to-date ancestors. Adopt then
// stores the new place as the anchored position at once, using the parent rectangle just computed.
void RectTransform::SetPosition(const Vector3& screenPoint) {
    const Placement placed = SyncChainPlacement();
    transform().SetPosition(screenPoint);
    Adopt(placed.parentRect, placed.rootCanvas);
}

void RectTransform::Register() {
    ComponentRegistry::Register<RectTransform>("RectTransform", [](FieldBinder<RectTransform>& b) {
        b.Field("anchorMin", &RectTransform::anchorMin_)
            .Field("anchorMax", &RectTransform::anchorMax_)
            .Field("pivot", &RectTransform::pivot_)
            .Field("sizeDelta", &RectTransform::sizeDelta_)
            .Field("anchoredPosition", &RectTransform::anchoredPosition_)
            // Offsets depend on anchors and pivot, which may come later in the
            // layout: they are resolved on first use.
            .Custom(
                "offsetMin",
                [](RectTransform& r, const nlohmann::json& j, const RefResolver& refs) {
                    Vector2 v;
                    FieldCodec<Vector2>::Read(j, v, refs);
                    // Only stored here; Settle needs the final anchors' companions, the pivot and
                    // sizeDelta, which may not have been read yet.
                    r.pendingOffsetMin_ = v;
                },
                [](RectTransform& dst, const RectTransform& src, const CopyMap&) {
                    dst.pendingOffsetMin_ = src.pendingOffsetMin_;
                })
            .Custom(
                "offsetMax",
                [](RectTransform& r, const nlohmann::json& j, const RefResolver& refs) {
                    Vector2 v;
                    FieldCodec<Vector2>::Read(j, v, refs);
                    r.pendingOffsetMax_ = v;
                },
                [](RectTransform& dst, const RectTransform& src, const CopyMap&) {
                    dst.pendingOffsetMax_ = src.pendingOffsetMax_;
                });
    });
}

}  // namespace engine

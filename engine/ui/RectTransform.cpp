#include "engine/ui/RectTransform.h"

#include <array>
#include <limits>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GridLayoutGroup.h"

namespace engine {

Vector2 RectTransform::pivot() const {
    return isCanvasRoot() ? Vector2(0.5f, 0.5f) : pivot_;
}

RectTransform* RectTransform::parentRect() const {
    Transform* p = transform().parent();
    return p != nullptr ? p->GetComponent<RectTransform>() : nullptr;
}

bool RectTransform::isCanvasRoot() const {
    const Canvas* c = GetComponent<Canvas>();
    return c != nullptr && c->isRootCanvas();
}

Rect RectTransform::rect() const {
    Settle();
    Vector2 size;
    if (const Canvas* c = GetComponent<Canvas>(); c != nullptr && c->isRootCanvas()) {
        size = c->canvasSize();
    } else {
        const RectTransform* parent = parentRect();
        const Vector2 parentSize = parent != nullptr ? parent->rect().size() : Vector2(0.0f);
        size = parentSize * (anchorMax_ - anchorMin_) + sizeDelta_;
    }
    const Vector2 p = pivot();
    return {-p.x * size.x, -p.y * size.y, size.x, size.y};
}

Vector2 RectTransform::anchorReference() const {
    Settle();
    const RectTransform* parent = parentRect();
    const Rect pr = parent != nullptr ? parent->rect() : Rect{};
    const Vector2 a = anchorMin_ + (anchorMax_ - anchorMin_) * pivot_;
    return pr.min() + a * pr.size();
}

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
    if (!hasWritten_ || isCanvasRoot()) return;
    const Vector3 lp = transform().localPosition();
    if (lp == written_) return;
    anchoredPosition_ = Vector2(lp.x, lp.y) - anchorReference();
    written_ = lp;
}

void RectTransform::Apply() const {
    Transform& t = transform();
    if (const Canvas* c = GetComponent<Canvas>(); c != nullptr && c->isRootCanvas()) {
        const float s = c->scaleFactor();
        const Vector2 size = c->canvasSize() * s;
        t.SetLocalScale({s, s, 1.0f});
        t.SetPosition({size.x * 0.5f, size.y * 0.5f, 0.0f});
        written_ = t.localPosition();
        hasWritten_ = true;
        return;
    }
    const Vector3 lp = t.localPosition();
    const Vector2 xy = anchorReference() + anchoredPosition_;
    const Vector3 target{xy.x, xy.y, lp.z};
    if (target != lp) t.SetLocalPosition(target);
    written_ = target;
    hasWritten_ = true;
}

void RectTransform::Sync() const {
    Adopt();
    Apply();
}

void RectTransform::SyncChain() const {
    std::vector<const RectTransform*> chain;
    for (const RectTransform* r = this; r != nullptr; r = r->parentRect()) chain.push_back(r);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const RectTransform* r = *it;
        // A grid places its children; let it do so before they are read.
        if (const RectTransform* parent = r->parentRect(); parent != nullptr && !GridFreeze::active()) {
            if (auto* grid = parent->GetComponent<GridLayoutGroup>();
                grid != nullptr && grid->isActiveAndEnabled()) {
                grid->LayoutNow();
            }
        }
        r->Sync();
    }
}

Vector2 RectTransform::anchoredPosition() const {
    Adopt();
    return anchoredPosition_;
}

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

void RectTransform::SetOffsetMin(Vector2 v) {
    const Vector2 offset = v - offsetMin();
    Adopt();
    sizeDelta_ -= offset;
    anchoredPosition_ += offset * (Vector2(1.0f) - pivot_);
    Apply();
}

void RectTransform::SetOffsetMax(Vector2 v) {
    const Vector2 offset = v - offsetMax();
    Adopt();
    sizeDelta_ += offset;
    anchoredPosition_ += offset * pivot_;
    Apply();
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    Settle();
    const int i = axis == Axis::Horizontal ? 0 : 1;
    const RectTransform* parent = parentRect();
    const float parentSize = parent != nullptr ? parent->rect().size()[i] : 0.0f;
    Vector2 delta = sizeDelta_;
    delta[i] = size - parentSize * (anchorMax_[i] - anchorMin_[i]);
    SetSizeDelta(delta);
}

Rect RectTransform::worldRect() const {
    SyncChain();
    const Rect r = rect();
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

void RectTransform::SetPosition(const Vector3& screenPoint) {
    SyncChain();
    transform().SetPosition(screenPoint);
    Adopt();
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

/*
 * Keeps a number within a range and shows it through the anchors of a fill and a handle rectangle.
 * Pointer presses and drags become a fraction of the slide area, then a value. Set clamps a value,
 * stores it, updates the visuals and notifies listeners, in that order, and does nothing when the
 * clamped value is unchanged. Changes to the range or to whole-number mode pass the stored value
 * through Set again.
 */
#include "engine/ui/Slider.h"

#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/ListenerBinder.h"
#include "engine/platform/Log.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// Rounding comes after clamping, and halves go away from zero, so 2.5 becomes 3. NaN fails both
// comparisons and would pass through, so callers must filter it out first.
float Slider::Clamped(float v) const {
    // A maximum below the minimum leaves no range: the minimum holds.
    if (v < minValue_ || maxValue_ < minValue_) {
        v = minValue_;
    } else if (v > maxValue_) {
        v = maxValue_;
    }
    if (wholeNumbers_) v = std::round(v);
    return v;
}

void Slider::Set(float v, bool notify) {
    // NaN never equals the stored value, so it would get past the unchanged test below and be
    // stored.
    if (std::isnan(v)) {
        Log::Warning("slider " + name() + ": value is not a number; kept " + fmt::format("{:g}", value_));
        return;
    }
    const float next = Clamped(v);
    if (next == value_) return;
    value_ = next;
    UpdateVisuals();
    // Kept last: a listener may destroy the slider, so no member may be touched after this call.
    if (notify) onValueChanged.Invoke(value_);
}

// Works in double because float cannot hold the largest int exactly, and casting a value outside
// int's range is undefined. Values beyond either end give that end.
int Slider::wholeValue() const {
    const double v = std::round(static_cast<double>(value_));
    if (v >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (v <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

// The fraction shown changes even when the value does not: value 5 in 0 to 10 sits at 0.5, and
// with minimum 4 at 1/6. With minimum 7 the value also becomes 7 and listeners hear of it.
void Slider::SetMinValue(float v) {
    if (std::isnan(v) || v == minValue_) return;
    minValue_ = v;
    // Visuals first: a listener of the clamp may destroy the slider.
    UpdateVisuals();
    Set(value_, true);
}

void Slider::SetMaxValue(float v) {
    if (std::isnan(v) || v == maxValue_) return;
    maxValue_ = v;
    // Visuals first: a listener of the clamp may destroy the slider.
    UpdateVisuals();
    Set(value_, true);
}

// Turning this on rounds a stored 2.6 to 3 and notifies listeners.
void Slider::SetWholeNumbers(bool on) {
    if (on == wholeNumbers_) return;
    wholeNumbers_ = on;
    Set(value_, true);
}

// Value 15 in a range of 10 to 30 gives 0.25. An empty range, or one too large for a float, gives
// 0 rather than a meaningless division.
float Slider::normalizedValue() const {
    const float range = maxValue_ - minValue_;
    if (range == 0.0f || !std::isfinite(range)) return 0.0f;
    return Clamp01((value_ - minValue_) / range);
}

void Slider::SetNormalizedValue(float t) {
    if (std::isnan(t)) return;
    SetValue(minValue_ + Clamp01(t) * (maxValue_ - minValue_));
}

void Slider::Awake() {
    // Layout values may be out of range; settle them quietly.
    value_ = std::isnan(value_) ? minValue_ : Clamped(value_);
    // Needed even when the value was already in range, as the fill and handle still have their
    // layout anchors.
    UpdateVisuals();
}

// A press alone moves the value to the pressed point; no drag is needed.
void Slider::OnPointerDown(PointerEventData& e) {
    if (IsInteractable()) SetFromPointer(e.position);
}

void Slider::OnDrag(PointerEventData& e) {
    if (IsInteractable()) SetFromPointer(e.position);
}

void Slider::SetFromPointer(Vector2 p) {
    // The handle moves inside its parent (the handle slide area); without one, the slider's own rect.
    const RectTransform* area = GetComponent<RectTransform>();
    if (const RectTransform* h = handleRect_.Get(); h != nullptr && h->parentRect() != nullptr) {
        area = h->parentRect();
    }
    if (area == nullptr) return;
    // In screen pixels, like the pointer position, so the two can be compared directly.
    const Rect r = area->worldRect();
    float t = 0.0f;
    // For an area starting at x 100 and 200 wide, a pointer at 150 gives 0.25 left to right and
    // 0.75 right to left. An area without extent gives 0.
    switch (direction_) {
        case Direction::LeftToRight:
            t = r.width > 0.0f ? (p.x - r.x) / r.width : 0.0f;
            break;
        case Direction::RightToLeft:
            t = r.width > 0.0f ? 1.0f - (p.x - r.x) / r.width : 0.0f;
            break;
        case Direction::BottomToTop:
            t = r.height > 0.0f ? (p.y - r.y) / r.height : 0.0f;
            break;
        case Direction::TopToBottom:
            t = r.height > 0.0f ? 1.0f - (p.y - r.y) / r.height : 0.0f;
            break;
    }
    SetNormalizedValue(t);
}

void Slider::UpdateVisuals() {
    const float t = normalizedValue();
    const bool horizontal = direction_ == Direction::LeftToRight || direction_ == Direction::RightToLeft;
    const bool reversed = direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom;
    const int axis = horizontal ? 0 : 1;
    if (RectTransform* fill = fillRect_.Get()) {
        Vector2 lo = fill->anchorMin();
        Vector2 hi = fill->anchorMax();
        if (reversed) {
            lo[axis] = 1.0f - t;
            hi[axis] = 1.0f;
        } else {
            lo[axis] = 0.0f;
            hi[axis] = t;
        }
        fill->SetAnchorMin(lo);
        fill->SetAnchorMax(hi);
    }
    if (RectTransform* handle = handleRect_.Get()) {
        Vector2 lo = handle->anchorMin();
        Vector2 hi = handle->anchorMax();
        // Equal anchors pin the handle to one point, so its length along the axis comes from its
        // sizeDelta.
        lo[axis] = hi[axis] = reversed ? 1.0f - t : t;
        handle->SetAnchorMin(lo);
        handle->SetAnchorMax(hi);
    }
}

std::string Slider::Describe() const {
    return fmt::format("Slider(value={:g}, min={:g}, max={:g}, {})", value_, minValue_, maxValue_,
                       DescribeFlags());
}

void Slider::Register() {
    // The fields are bound straight to the members, bypassing the setters' checks; Awake brings
    // the value into range afterwards.
    ComponentRegistry::Register<Slider>("Slider", [](FieldBinder<Slider>& b) {
        b.Field<bool>("interactable", &Slider::interactable_)
            .Field("minValue", &Slider::minValue_)
            .Field("maxValue", &Slider::maxValue_)
            .Field("wholeNumbers", &Slider::wholeNumbers_)
            .Field("value", &Slider::value_)
            .Field("fillRect", &Slider::fillRect_)
            .Field("handleRect", &Slider::handleRect_)
            .Enum("direction", &Slider::direction_,
                  {{"LeftToRight", Direction::LeftToRight},
                   {"RightToLeft", Direction::RightToLeft},
                   {"BottomToTop", Direction::BottomToTop},
                   {"TopToBottom", Direction::TopToBottom}})
            .Custom("onValueChanged", [](Slider& c, const nlohmann::json& j, const RefResolver& refs) {
                for (auto& call : ListenerBinder::Bind(c, "Slider.onValueChanged", ArgKind::Float, j, refs)) {
                    // The call is captured by copy, so the listener does not depend on the list
                    // being looped over.
                    c.onValueChanged.AddListener([call](float v) { call(CallArg::Float(v)); });
                }
            });
    });
}

}  // namespace engine

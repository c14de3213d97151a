#pragma once

#include "engine/core/Handle.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class RectTransform;

// A value between minValue and maxValue. onValueChanged fires whenever the
// value changes: from the pointer, from SetValue, and from SetMinValue /
// SetMaxValue / SetWholeNumbers when they clamp or round it. Switching the
// component off stops pointer input only.
class Slider final : public Selectable, public IPointerDownHandler, public IDragHandler {
  public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    UiEvent<float> onValueChanged;

    float value() const { return value_; }
    // The value rounded to an int, saturated at the int range: a float
    // maximum like 2147483647 is stored as 2147483648, which a plain cast
    // cannot hold.
    int wholeValue() const;
    void SetValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    float minValue() const { return minValue_; }
    float maxValue() const { return maxValue_; }
    void SetMinValue(float v);
    void SetMaxValue(float v);
    bool wholeNumbers() const { return wholeNumbers_; }
    void SetWholeNumbers(bool on);
    Direction direction() const { return direction_; }
    void SetDirection(Direction d) { direction_ = d; }

    // Position of the value between min (0) and max (1); 0 when they are equal.
    float normalizedValue() const;
    void SetNormalizedValue(float t);

    // The fill bar and the handle follow the value through their anchors.
    const Handle<RectTransform>& fillRect() const { return fillRect_; }
    void SetFillRect(Handle<RectTransform> r) { fillRect_ = std::move(r); }
    const Handle<RectTransform>& handleRect() const { return handleRect_; }
    void SetHandleRect(Handle<RectTransform> r) { handleRect_ = std::move(r); }

    void Awake() override;
    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;

    std::string Describe() const override;
    static void Register();

  private:
    void Set(float v, bool notify);
    float Clamped(float v) const;
    void SetFromPointer(Vector2 screenPoint);
    void UpdateVisuals();

    float minValue_ = 0.0f;
    float maxValue_ = 1.0f;
    bool wholeNumbers_ = false;
    float value_ = 0.0f;
    Direction direction_ = Direction::LeftToRight;
    Handle<RectTransform> fillRect_;
    Handle<RectTransform> handleRect_;
};

}  // namespace engine

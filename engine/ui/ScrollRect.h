#pragma once

#include "engine/core/Component.h"
#include "engine/core/FieldBinder.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/UiDescribable.h"

namespace engine {

class RectTransform;

// A scroll view: dragging moves the content inside the viewport by the
// pointer's movement, on the enabled axes. No inertia and no elastic
// spring-back: the content stops where the pointer leaves it; with
// Clamped movement it is kept covering the viewport (or aligned to the
// viewport's start when smaller). Derived views may replace the begin-drag,
// drag and set-content-position steps.
class ScrollRect : public Component,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public UiDescribable {
  public:
    enum class MovementType { Unrestricted, Clamped };

    const Handle<RectTransform>& content() const { return content_; }
    void SetContent(Handle<RectTransform> c) { content_ = std::move(c); }
    // The visible area; defaults to the scroll view's own rectangle.
    RectTransform* viewport() const;
    void SetViewport(Handle<RectTransform> v) { viewport_ = std::move(v); }
    bool horizontal() const { return horizontal_; }
    void SetHorizontal(bool on) { horizontal_ = on; }
    bool vertical() const { return vertical_; }
    void SetVertical(bool on) { vertical_ = on; }
    MovementType movementType() const { return movementType_; }
    void SetMovementType(MovementType m) { movementType_ = m; }
    bool dragging() const { return dragging_; }

    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    // Places the content (anchored position, on the enabled axes), then
    // keeps it in bounds.
    virtual void SetContentAnchoredPosition(Vector2 position);
    // Applies the movement type's bounds to the content's current place.
    void UpdateBounds();

    std::string Describe() const override;
    static void Register();
    // The scroll view's layout fields, for a derived view's own registration:
    //   ComponentRegistry::Register<MyList>("MyList", [](FieldBinder<MyList>& b) {
    //       ScrollRect::BindFields(b);
    //       b.Field("minTouchOffset", &MyList::minTouchOffset);
    //   });
    template <class T>
    static void BindFields(FieldBinder<T>& b) {
        b.template Field<Handle<RectTransform>>("content", &ScrollRect::content_)
            .template Field<Handle<RectTransform>>("viewport", &ScrollRect::viewport_)
            .template Field<bool>("horizontal", &ScrollRect::horizontal_)
            .template Field<bool>("vertical", &ScrollRect::vertical_)
            .template Enum<MovementType>(
                "movementType", &ScrollRect::movementType_,
                {{"Unrestricted", MovementType::Unrestricted}, {"Clamped", MovementType::Clamped}});
    }

  protected:
    // Converts a screen distance into the content's parent units.
    Vector2 ScreenToContentDelta(Vector2 screenDelta) const;

    Handle<RectTransform> content_;
    Handle<RectTransform> viewport_;
    bool horizontal_ = true;
    bool vertical_ = true;
    MovementType movementType_ = MovementType::Clamped;
    bool dragging_ = false;
    Vector2 pointerStart_{0.0f};
    Vector2 contentStart_{0.0f};
};

}  // namespace engine

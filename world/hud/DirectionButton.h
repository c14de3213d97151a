#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/ui/PointerHandlers.h"
#include "world/movement/EDirection.h"

namespace engine {
class Image;
class RectTransform;
}  // namespace engine

// The on-screen direction pad: a touch anywhere on it is one of the four
// directions at once; the knob follows the finger within moveMaxRadius
// (interface units, so scaled with the pad). The centre is measured again at
// each touch: the window may have been resized since the last.
class DirectionButton final : public engine::Component,
                              public engine::IPointerDownHandler,
                              public engine::IPointerUpHandler,
                              public engine::IDragHandler {
  public:
    using RoleMoveCallBack = std::function<void(EDirection)>;

    // Start looks for the two images only where the layout left them unset: this one on the pad,
    // the other on the knob.
    engine::Handle<engine::Image> background;
    engine::Handle<engine::Image> joystickSprite;
    engine::Handle<engine::RectTransform> followerTran;
    float moveMaxRadius = 128.0f;

    // Replaces the earlier callback; there is one listener at a time.
    void RegisterRoleMoveCallBack(RoleMoveCallBack movefunc) { moveCallBack = std::move(movefunc); }
    EDirection GetDirection(const engine::Vector2& point) const;
    EDirection CurrentDirection() const { return currentDirection; }
    engine::Vector2 Centre() const { return originCenternPoint; }

    void Start() override;
    void OnPointerDown(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;

    static void RegisterType();

  private:
    void PlaceKnob(const engine::Vector2& p);
    void Report(EDirection d);
    // Centre and knob reach on screen, from where the pad is drawn now.
    void Measure();

    engine::Vector2 originCenternPoint{0.0f};
    float reachOnScreen = 128.0f;
    EDirection currentDirection = EDirection::Stop;
    RoleMoveCallBack moveCallBack;
};

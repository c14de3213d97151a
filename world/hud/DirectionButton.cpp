/*
 * Turns touches on the pad into directions and moves the knob to match. A press measures the pad
 * and reports at once, a drag reports only changes, and a release reports Stop and centres the
 * knob. Drags rely on the centre and reach measured at the last press.
 */
#include "world/hud/DirectionButton.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"

EDirection DirectionButton::GetDirection(const engine::Vector2& point) const {
    const float dx = point.x - originCenternPoint.x;
    const float dy = point.y - originCenternPoint.y;
    // Ties go to the vertical: offset (3, 3) is Up, (3, -3) is Down and (5, 3) is Right. The exact
    // centre counts as Up.
    if (dy >= 0.0f && std::fabs(dx) <= dy) return EDirection::Up;
    if (dy < 0.0f && std::fabs(dx) <= std::fabs(dy)) return EDirection::Down;
    if (dx >= 0.0f) return EDirection::Right;
    return EDirection::Left;
}

void DirectionButton::Measure() {
    reachOnScreen = moveMaxRadius;
    const auto* rect = GetComponent<engine::RectTransform>();
    if (rect == nullptr) return;
    const engine::Vector3 p = rect->position();
    originCenternPoint = engine::Vector2(p.x, p.y);
    const float units = rect->rect().width;
    // A pad 300 units wide and drawn 600 wide doubles a radius of 128 to 256. Without a positive
    // width the unscaled radius stays.
    if (units > 0.0f) reachOnScreen = moveMaxRadius * rect->worldRect().width / units;
}

void DirectionButton::Start() {
    Measure();
    PlaceKnob(originCenternPoint);
    // Only images left unbound are looked up, so bound ones are kept.
    if (!background) background = GetComponent<engine::Image>();
    if (!joystickSprite && followerTran) joystickSprite = followerTran->GetComponent<engine::Image>();
}

void DirectionButton::PlaceKnob(const engine::Vector2& p) {
    if (auto* knob = followerTran.Get()) knob->SetPosition(engine::Vector3(p.x, p.y, 0.0f));
}

void DirectionButton::Report(EDirection d) {
    if (moveCallBack) moveCallBack(d);
}

void DirectionButton::OnPointerDown(engine::PointerEventData& e) {
    // Measuring comes first because GetDirection compares the point with the centre.
    Measure();
    const EDirection d = GetDirection(e.position);
    currentDirection = d;
    Report(d);
    if (auto* knob = followerTran.Get()) knob->gameObject().SetActive(true);
    PlaceKnob(e.position);
}

void DirectionButton::OnDrag(engine::PointerEventData& e) {
    const EDirection d = GetDirection(e.position);
    if (d != currentDirection) {
        currentDirection = d;
        Report(d);
    }
    const engine::Vector2 offset = e.position - originCenternPoint;
    const float length = std::sqrt(offset.x * offset.x + offset.y * offset.y);
    if (length > reachOnScreen) {
        // Offset (30, 40) has length 50; with a reach of 25 the knob sits at (15, 20) from the
        // centre, keeping the finger's angle.
        PlaceKnob(originCenternPoint + offset / length * reachOnScreen);
    } else {
        PlaceKnob(e.position);
    }
}

void DirectionButton::OnPointerUp(engine::PointerEventData&) {
    Report(EDirection::Stop);
    Measure();
    PlaceKnob(originCenternPoint);
}

void DirectionButton::RegisterType() {
    engine::ComponentRegistry::Register<DirectionButton>(
        "DirectionButton", [](engine::FieldBinder<DirectionButton>& b) {
            b.Field("background", &DirectionButton::background)
                .Field("joystickSprite", &DirectionButton::joystickSprite)
                .Field("followerTran", &DirectionButton::followerTran)
                .Field("moveMaxRadius", &DirectionButton::moveMaxRadius);
        });
}

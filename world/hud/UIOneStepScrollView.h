#pragma once

#include <functional>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/ui/ScrollRect.h"

namespace engine {
class Transform;
}

// A list that moves its content by exactly one step per drag of at least
// minTouchOffset (in the list's own units), never past the first or last
// item, and reports each step.
class UIOneStepScrollView final : public engine::ScrollRect {
  public:
    float minTouchOffset = 40.0f;
    float beginTouchPosY = 0.0f;
    engine::Vector2 oneStepVec{0.0f};
    engine::Handle<engine::Transform> firstTran;
    engine::Handle<engine::Transform> lastTran;
    engine::Handle<engine::Transform> selectedTran;
    std::function<void()> changeItemCallback;

    void InitData(float minOffset, engine::Vector2 stepVec, std::function<void()> callback);
    void EmptyItem();

    void OnBeginDrag(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;
    // Moves the content by position (an offset), then reports the step.
    void SetContentAnchoredPosition(engine::Vector2 position) override;

    // A screen height difference in the content's own units.
    float ScreenToListHeight(float screenDy) const { return ScreenToContentDelta({0.0f, screenDy}).y; }

    static void RegisterType();
};

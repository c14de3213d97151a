/*
 * Turns a vertical drag into whole list steps: OnBeginDrag notes the starting height, OnDrag
 * measures from it, and a step moves the content, updates the bounds and then runs the callback.
 * The list's user must keep firstTran, lastTran and selectedTran set, since the end stops compare
 * them and no drag moves the list while firstTran is empty.
 */
#include "world/hud/UIOneStepScrollView.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Transform.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "frontend/sound/SoundManager.h"

void UIOneStepScrollView::InitData(float minOffset, engine::Vector2 stepVec, std::function<void()> callback) {
    minTouchOffset = minOffset;
    oneStepVec = stepVec;
    changeItemCallback = std::move(callback);
}

void UIOneStepScrollView::EmptyItem() {
    selectedTran.Reset();
    firstTran.Reset();
    lastTran.Reset();
}

void UIOneStepScrollView::OnBeginDrag(engine::PointerEventData& e) {
    // A drag starts only after the pointer has moved a little: count from the press.
    beginTouchPosY = e.pressPosition.y;
}

void UIOneStepScrollView::OnDrag(engine::PointerEventData& e) {
    if (!firstTran) return;
    const float dy = ScreenToListHeight(e.position.y - beginTouchPosY);
    if (std::fabs(dy) < minTouchOffset) return;
    const engine::Transform* selected = selectedTran.Get();
    if (dy < 0.0f && selected == firstTran.Get()) return;
    if (dy > 0.0f && selected == lastTran.Get()) return;
    if (SoundManager* sound = SoundManager::Instance()) sound->UIPlay(ESound::SelectProp);
    // Only the sign follows the drag: with a step of 150, a difference of -60 moves the content by
    // -150.
    oneStepVec.y = std::copysign(std::fabs(oneStepVec.y), dy);
    SetContentAnchoredPosition(oneStepVec);
    // The next step is measured from here, so one held drag can step again after another
    // minTouchOffset.
    beginTouchPosY = e.position.y;
}

void UIOneStepScrollView::SetContentAnchoredPosition(engine::Vector2 position) {
    engine::RectTransform* c = content_.Get();
    if (c == nullptr) return;
    c->SetAnchoredPosition(c->anchoredPosition() + position);
    UpdateBounds();
    if (changeItemCallback) changeItemCallback();
}

void UIOneStepScrollView::RegisterType() {
    engine::ComponentRegistry::Register<UIOneStepScrollView>(
        "UIOneStepScrollView", [](engine::FieldBinder<UIOneStepScrollView>& b) {
            engine::ScrollRect::BindFields(b);
            b.Field("minTouchOffset", &UIOneStepScrollView::minTouchOffset);
        });
}

/*
 * Slides a panel between two anchored positions one panel height apart. Show and CloseBox each
 * start a Slide coroutine that moves it a step per frame; both ends come from Place, which has to
 * run before the first slide.
 */
#include "frontend/boxes/MissionBox.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

engine::RectTransform* MissionBox::Rect() const {
    return GetComponent<engine::RectTransform>();
}

void MissionBox::Start() {
    Place();
}

// Called by Start and by Show, whichever comes first; the flag keeps a later Start from snapping a
// sliding panel back to rest.
void MissionBox::Place() {
    if (placed) return;
    placed = true;
    engine::RectTransform* rt = Rect();
    if (rt == nullptr) return;
    // Top-centre anchor and a bottom-centre pivot: at rest the panel lies just above the screen.
    rt->SetAnchorMin({0.5f, 1.0f});
    rt->SetAnchorMax({0.5f, 1.0f});
    rt->SetPivot({0.5f, 0.0f});
    defaultPosition = {0.0f, 0.0f};
    downPosition = {0.0f, -rt->rect().height};
    rt->SetAnchoredPosition(defaultPosition);
}

void MissionBox::Show(const std::string& title, const std::string& content) {
    Place();
    bShow = true;
    if (auto* t = titleTxt.Get()) t->SetText(title);
    if (auto* c = contentTxt.Get()) c->SetText(content);
    StartCoroutine(Slide(defaultPosition, downPosition));
}

void MissionBox::CloseBox() {
    // A second close would otherwise restart the slide from the lowered position and make a hidden
    // panel jump into view.
    if (!bShow) return;
    bShow = false;
    StartCoroutine(Slide(downPosition, defaultPosition));
}

engine::Routine MissionBox::Slide(engine::Vector2 from, engine::Vector2 to) {
    float t = 0.0f;
    while (true) {
        engine::RectTransform* rt = Rect();
        if (rt == nullptr) co_return;
        // At 2 per second t reaches 1 after half a second.
        t += SlideRate * engine::Time::deltaTime();
        rt->SetAnchoredPosition(from + (to - from) * std::min(t, 1.0f));
        if (t >= 1.0f) co_return;
        co_await engine::NextFrame{};
    }
}

void MissionBox::RegisterType() {
    engine::ComponentRegistry::Register<MissionBox>("MissionBox", [](engine::FieldBinder<MissionBox>& b) {
        b.Field("titleTxt", &MissionBox::titleTxt).Field("contentTxt", &MissionBox::contentTxt);
    });
}

/*
 * Stacks notices under one root: each call lifts the listed ones by a line, then builds a new one
 * from the template and lists it. The list only holds handles; a notice fades and destroys itself,
 * and its emptied handle is dropped on a later call.
 */
#include "frontend/boxes/RedMessageComp.h"

#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/platform/Log.h"
#include "engine/platform/Screen.h"
#include "frontend/boxes/RedText.h"

RedMessageComp::RedMessageComp(engine::Transform& root)
    : TextPrefab(engine::Resources::Load<engine::Template>(TemplatePath)), tranRoot(root) {
    MeasureLine();
    if (!TextPrefab) engine::Log::Error(std::string("missing notice template: ") + TemplatePath);
}

void RedMessageComp::MeasureLine() {
    // In the root's own units: on a scaled interface the screen's pixels are not the notices' units.
    const auto* rect = tranRoot ? tranRoot->GetComponent<engine::RectTransform>() : nullptr;
    const float height = rect != nullptr ? rect->rect().height : static_cast<float>(engine::Screen::height());
    partOfHeight = height / 11.0f;
    // A root 1100 high gives a line of 100 and offsets of -500 and 500; on a rectangle stretched
    // over the root these leave one line of height.
    top = engine::Vector2(0.0f, -5.0f * partOfHeight);
    bottom = engine::Vector2(0.0f, 5.0f * partOfHeight);
}

void RedMessageComp::Show(const std::string& content) {
    // Again for each notice, so a window resized since shows the band of its new height.
    MeasureLine();
    for (auto it = redTextList.rbegin(); it != redTextList.rend();) {
        if (!*it) {
            // std::next(it).base() is the forward iterator to this same element; the reverse
            // iterator made from erase's result goes on with the next older notice.
            it = decltype(it)(redTextList.erase(std::next(it).base()));
            continue;
        }
        engine::Transform& tf = (*it)->transform();
        engine::Vector3 p = tf.localPosition();
        p.y += partOfHeight;
        tf.SetLocalPosition(p);
        ++it;
    }
    if (!TextPrefab || !tranRoot) return;
    engine::GameObject* notice = engine::Object::Instantiate(*TextPrefab, tranRoot.Get());
    auto* rect = notice != nullptr ? notice->GetComponent<engine::RectTransform>() : nullptr;
    auto* text = notice != nullptr ? notice->GetComponent<RedText>() : nullptr;
    if (rect == nullptr || text == nullptr) {
        engine::Log::Error(std::string("notice template without its rectangle or RedText: ") + TemplatePath);
        if (notice != nullptr) engine::Object::DestroyImmediate(notice);
        return;
    }
    rect->SetOffsetMax(top);
    rect->SetOffsetMin(bottom);
    // Two lines up, 200 for a root 1100 high; the next notice pushes this one to 300.
    rect->transform().SetLocalPosition(engine::Vector3(0.0f, 2.0f * partOfHeight, 0.0f));
    text->Show(content);
    redTextList.emplace_back(rect);
}

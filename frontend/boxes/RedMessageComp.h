#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Template.h"
#include "engine/ui/RectTransform.h"

namespace engine {
class Transform;
}

// The stack of red notices on the message-box manager's root: a new one
// shows one line up from the middle and pushes the older ones up a line.
class RedMessageComp {
  public:
    static constexpr const char* TemplatePath = "Prefab/UI/RedMsgText";

    // One line is the root's height / 11, taken now and at each notice.
    explicit RedMessageComp(engine::Transform& root);

    void Show(const std::string& content);

    // Notices still listed, oldest first (gone ones stay until the next Show).
    const std::vector<engine::Handle<engine::RectTransform>>& Notices() const { return redTextList; }
    float LineHeight() const { return partOfHeight; }

  private:
    void MeasureLine();

    std::shared_ptr<const engine::Template> TextPrefab;
    std::vector<engine::Handle<engine::RectTransform>> redTextList;
    engine::Vector2 top;
    engine::Vector2 bottom;
    engine::Handle<engine::Transform> tranRoot;
    float partOfHeight = 0.0f;
};

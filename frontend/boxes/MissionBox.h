#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"

namespace engine {
class RectTransform;
class Text;
}  // namespace engine

// The HUD's mission panel: rests just above the top edge, slides down by
// its own height to show a mission and back up when closed. It is anchored
// top-centre, so a resized window keeps it in place.
class MissionBox final : public engine::Component {
  public:
    static constexpr float SlideRate = 2.0f;

    engine::Handle<engine::Text> titleTxt;
    engine::Handle<engine::Text> contentTxt;
    engine::Vector2 defaultPosition{0.0f};
    engine::Vector2 downPosition{0.0f};
    bool bShow = false;

    void Show(const std::string& title, const std::string& content);
    void CloseBox();

    void Start() override;

    static void RegisterType();

  private:
    engine::Routine Slide(engine::Vector2 from, engine::Vector2 to);
    engine::RectTransform* Rect() const;
    void Place();
    bool placed = false;
};

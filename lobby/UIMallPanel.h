/*
 * Declares a tab panel that remembers the pressed tab and the sprite it wore before, so that its
 * look can be undone when another tab is chosen.
 */
#pragma once

#include <memory>
#include <string>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/TemplateRef.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "lobby/BaseMall.h"

namespace engine {
class Sprite;
}

// The lobby's shop panel: two tabs and the way to the shop scene.
class UIMallPanel final : public BaseMall {
  public:
    using SpritePtr = std::shared_ptr<const engine::Sprite>;

    // Multiplied in on press and divided out on release, so it must not be 0.
    static constexpr float curScale = 0.9f;
    static constexpr const char* TagCube = "BtnTag1";
    static constexpr const char* TagProp = "BtnTag2";

    engine::Handle<engine::Button> tagBtnFangkuai;
    engine::Handle<engine::Button> tagBtnProp;
    SpritePtr btnPressSprite;
    engine::Handle<engine::RectTransform> svContent;
    engine::TemplateRef itemPrefab;
    // The sprite of curPressedBtn from before it was pressed; the next press overwrites it.
    SpritePtr beforeBtnSprite;
    engine::Handle<engine::Button> curPressedBtn;
    engine::Color normalColor;
    engine::Color pressedColor;

    // The tapped tab's button; nothing for none.
    void OnTagClick(engine::Button* btn);
    void RecoverCurBtn();
    void RefreshScrollView(const std::string& btnName);
    void OnClickMallScene();

    void Start() override;

    static void RegisterType();
};

/*
 * Keeps one shop tab in its pressed look and restores the former one when another is tapped.
 * OnTagClick first undoes the old tab through RecoverCurBtn, then saves the new tab's sprite,
 * changes its look and empties the scroll view. A separate button leads to the shop scene by way
 * of the loading scene.
 */
#include "lobby/UIMallPanel.h"

#include "data/SpriteLoader.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Image.h"
#include "frontend/loading/Loading.h"
#include "frontend/sound/SoundManager.h"

void UIMallPanel::Start() {
    Init(protoPB::MainMallTag);
    // Both colours must be set before the first OnTagClick below, which already paints with
    // pressedColor. 150 / 255 is a grey of about 0.59.
    normalColor = engine::Color{150.0f / 255.0f, 150.0f / 255.0f, 150.0f / 255.0f, 1.0f};
    pressedColor = engine::Color{1.0f, 1.0f, 1.0f, 1.0f};
    OnTagClick(tagBtnFangkuai.Get());
}

void UIMallPanel::OnTagClick(engine::Button* tapped) {
    if (tapped == nullptr) return;
    engine::Button& btn = *tapped;
    if (curPressedBtn) {
        // Tapping the current tab again returns before the sound and before a second shrink.
        if (curPressedBtn->name() == btn.name()) return;
        RecoverCurBtn();
    }
    if (SoundManager* sound = SoundManager::Instance()) sound->UIPlay(ESound::Click);
    curPressedBtn = &btn;
    if (auto* image = btn.GetComponent<engine::Image>()) {
        beforeBtnSprite = image->sprite();
        image->SetSprite(btnPressSprite);
        image->SetColor(pressedColor);
    }
    btn.transform().SetLocalScale(btn.transform().localScale() * curScale);
    RefreshScrollView(btn.name());
}

void UIMallPanel::RecoverCurBtn() {
    if (!curPressedBtn) return;
    if (auto* image = curPressedBtn->GetComponent<engine::Image>()) {
        image->SetSprite(beforeBtnSprite);
        image->SetColor(normalColor);
    }
    engine::Transform& tf = curPressedBtn->transform();
    // Undoes the multiplication in OnTagClick: 1.0 became 0.9, and 0.9 / 0.9 is 1.0 again.
    tf.SetLocalScale(tf.localScale() / curScale);
}

void UIMallPanel::RefreshScrollView(const std::string&) {
    if (!svContent) return;
    const auto children = svContent->transform().children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) Destroy(&(*it)->gameObject());
}

void UIMallPanel::OnClickMallScene() {
    if (SoundManager* sound = SoundManager::Instance()) sound->UIPlay(ESound::Click);
    // Set before the load, so the name is there when the loading scene starts.
    Loading::NextSceneName = "Mall";
    engine::SceneManager::LoadScene("Loading");
}

void UIMallPanel::RegisterType() {
    auto sprite = [](SpritePtr UIMallPanel::*member) {
        return [member](UIMallPanel& panel, const nlohmann::json& j, const engine::RefResolver&) {
            // A value that is not a string leaves the sprite null.
            panel.*member = j.is_string() ? SpriteLoader::Load(j.get<std::string>()) : nullptr;
        };
    };
    engine::ComponentRegistry::Register<UIMallPanel>("UIMallPanel", [&](engine::FieldBinder<UIMallPanel>& b) {
        b.Field("tagBtnFangkuai", &UIMallPanel::tagBtnFangkuai)
            .Field("tagBtnProp", &UIMallPanel::tagBtnProp)
            .Custom("btnPressSprite", sprite(&UIMallPanel::btnPressSprite))
            .Field("svContent", &UIMallPanel::svContent)
            .Field("itemPrefab", &UIMallPanel::itemPrefab)
            .Method("OnTagClick", &UIMallPanel::OnTagClick)
            .Method("OnClickMallScene", &UIMallPanel::OnClickMallScene);
    });
}

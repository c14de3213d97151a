#include "engine/ui/UiModule.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/Texture.h"

namespace engine {

void UiModule::RegisterTypes() {
    // Checked each time rather than once per process, so a registry that
    // is emptied between tests is filled again.
    if (ComponentRegistry::Find("RectTransform") == nullptr) {
        RectTransform::Register();
        Canvas::Register();
        Image::Register();
        Text::Register();
        Button::Register();
        Slider::Register();
        Dropdown::Register();
        InputField::Register();
        GridLayoutGroup::Register();
        ScrollRect::Register();
        RectMask::Register();
        EventSystem::Register();
    }
    if (!Resources::HasLoader<Texture>()) Resources::RegisterLoader<Texture>({".png"}, &Texture::LoadPng);
    if (!Resources::HasLoader<Sprite>()) Resources::RegisterLoader<Sprite>({".png"}, &Sprite::LoadPng);
}

UiModule& UiModule::Install(Engine& engine) {
    RegisterTypes();
    InputSystem::Of(engine);
    if (auto* existing = engine.GetModule<UiModule>()) return *existing;
    return engine.AddModule<UiModule>();
}

namespace {
// Top-down, so each rectangle is placed in its parent's rectangle as just laid
// out instead of working it out again up the chain.
void LayoutTree(GameObject& go, const Rect& parentRect, const Canvas* rootCanvas) {
    const auto* rt = go.GetComponent<RectTransform>();
    if (auto* grid = rt != nullptr ? rt->grid() : go.GetComponent<GridLayoutGroup>();
        grid != nullptr && grid->isActiveAndEnabled()) {
        grid->LayoutNow();
    }
    Rect own;
    if (rt != nullptr) own = rt->SyncWithin(parentRect, rootCanvas);
    for (Transform* child : go.transform().children()) {
        // Below a root canvas no canvas is a root one.
        if (child->gameObject().activeInHierarchy()) LayoutTree(child->gameObject(), own, nullptr);
    }
}
}  // namespace

void UiModule::LayoutAll() {
    for (Canvas* c : Canvas::ActiveCanvases()) {
        if (c->isRootCanvas()) LayoutTree(c->gameObject(), Rect{}, c);
    }
}

void UiModule::OnInput() {
    Engine* engine = Engine::Current();
    if (engine == nullptr) return;
    InputSystem& input = InputSystem::Of(*engine);
    input.EnsureFrame();
    LayoutAll();
    if (EventSystem* es = EventSystem::current()) es->Process(input.frameEvents());
}

void UiModule::OnDraw() {
    LayoutAll();
}

}  // namespace engine

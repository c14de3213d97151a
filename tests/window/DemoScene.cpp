/*
 * Builds a repeatable demo scene from engine objects: an event system, a camera over a ground slab
 * with a square grid of boxes, and on request a message box interface with a notice above it. The
 * map is laid out in world units, while the widgets use canvases with a reference height of 720
 * and are placed through MakeRect. Sizes, colours and turns come from constants or the box index,
 * so the same count gives the same scene. Nothing looks for an earlier scene, so a second call
 * adds a second set of objects.
 */
#include "DemoScene.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiObject.h"

namespace engine::test {

namespace {

// Text is kept out of raycasts so that a label lying over a button does not take the pointer from
// it. The reference is returned for callers that wire the text to another component.
Text& AddText(GameObject& go, const char* words, int size, Color color, Text::Alignment align) {
    Text& t = go.AddComponent<Text>();
    t.SetText(words);
    t.SetFontSize(size);
    t.SetColor(color);
    t.SetAlignment(align);
    t.SetRaycastTarget(false);
    return t;
}

void BuildMap(int boxes) {
    GameObject& cam = GameObject::Create("Main Camera");
    cam.SetTag("MainCamera");
    cam.AddComponent<Camera>().backgroundColor = {0.12f, 0.14f, 0.18f, 1.0f};
    // The follow camera's view: high above, tilted down towards the player.
    cam.transform().SetPosition({0.0f, 120.0f, -70.0f});
    // From height 120 a tilt of 58 degrees meets the ground about 75 units ahead, near z = 5, so
    // the map's middle is in the centre of the view.
    cam.transform().SetRotation(Euler(58.0f, 0.0f, 0.0f));

    GameObject& ground = GameObject::Create("Ground");
    auto& g = ground.AddComponent<MeshRenderer>();
    g.size = {220.0f, 1.0f, 220.0f};
    g.material().color = {0.32f, 0.42f, 0.30f, 1.0f};
    // The slab is 1 thick and centred at -0.5, which puts its top at y = 0, where the boxes stand.
    ground.transform().SetPosition({0.0f, -0.5f, 0.0f});

    // The smallest square grid that holds all boxes: 2500 give 50 a side, 10 give 4. Zero boxes
    // give a side of 1 and an empty loop.
    const int side = std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<double>(boxes)))));
    for (int i = 0; i < boxes; ++i) {
        GameObject& b = GameObject::Create("Box-" + std::to_string(i));
        auto& r = b.AddComponent<MeshRenderer>();
        // Heights cycle through 3 to 7.
        r.size = {4.0f, 3.0f + static_cast<float>(i % 5), 4.0f};
        const float hue = static_cast<float>(i % 7) / 7.0f;
        r.material().color = {0.4f + 0.5f * hue, 0.7f - 0.4f * hue, 0.5f + 0.3f * std::sin(hue * 6.0f), 1.0f};
        // Boxes 0, 11, 22 and so on glow, which puts both emissive and plain materials in the
        // scene.
        if (i % 11 == 0) {
            r.material().EnableKeyword("_EMISSION");
            r.material().SetColor("_EmissionColor", {0.5f, 0.1f, 0.1f, 1.0f});
        }
        const float spacing = 180.0f / static_cast<float>(side);
        // Column is i % side, row is i / side. With 100 boxes the spacing is 18, so box 23 stands
        // in column 3, row 2, at x = -36 and z = -54. Half the height as y rests it on the ground.
        b.transform().SetPosition({-90.0f + spacing * static_cast<float>(i % side), r.size.y * 0.5f,
                                   -90.0f + spacing * static_cast<float>(i / side)});
        // Turns stay below 90 degrees because the square footprint looks the same after a quarter
        // turn; box 6 gets 102 % 90 = 12.
        b.transform().SetRotation(Euler(0.0f, static_cast<float>((i * 17) % 90), 0.0f));
    }
}

void BuildBox() {
    GameObject& root = CreateUiObject("Canvas");
    // Laid out for 720 rows; the whole box scales with the window's height.
    root.AddComponent<Canvas>().SetReferenceHeight(720.0f);

    // The box's widgets hang from the canvas, not from the panel, so their places are canvas
    // coordinates: BtnOk at x = 420 starts 80 to the right of the panel's edge at 340.
    GameObject& panel = DemoScene::MakeRect("Panel", root.transform(), DemoScene::kPanelRect);
    panel.AddComponent<Image>().SetColor({0.08f, 0.12f, 0.28f, 0.92f});

    const Rect title = DemoScene::kTitleRect;
    AddText(DemoScene::MakeRect("Title", root.transform(), title), DemoScene::kTitle, 44,
            {1.0f, 1.0f, 1.0f, 1.0f}, Text::Alignment::MiddleCenter);
    AddText(DemoScene::MakeRect("Content", root.transform(), {390.0f, 340.0f, 500.0f, 100.0f}),
            "你确定要退出游戏吗", 30, {0.9f, 0.9f, 0.8f, 1.0f}, Text::Alignment::MiddleCenter);

    GameObject& ok = DemoScene::MakeRect("BtnOk", root.transform(), {420.0f, 200.0f, 180.0f, 70.0f});
    ok.AddComponent<Image>().SetColor({0.2f, 0.65f, 0.3f, 1.0f});
    ok.AddComponent<Button>();
    // A child of the button, so its rectangle starts at 0, 0 and repeats the button's size.
    AddText(DemoScene::MakeRect("Label", ok.transform(), {0.0f, 0.0f, 180.0f, 70.0f}), "确定", 30,
            {1.0f, 1.0f, 1.0f, 1.0f}, Text::Alignment::MiddleCenter);

    GameObject& cancel = DemoScene::MakeRect("BtnCancel", root.transform(), {680.0f, 200.0f, 180.0f, 70.0f});
    cancel.AddComponent<Image>().SetColor({0.65f, 0.25f, 0.2f, 1.0f});
    cancel.AddComponent<Button>().SetInteractable(false);
    AddText(DemoScene::MakeRect("Label", cancel.transform(), {0.0f, 0.0f, 180.0f, 70.0f}), "取消", 30,
            {1.0f, 1.0f, 1.0f, 1.0f}, Text::Alignment::MiddleCenter);

    GameObject& cd = DemoScene::MakeRect("Cooldown", root.transform(), DemoScene::kCooldownRect);
    Image& fill = cd.AddComponent<Image>();
    fill.SetColor({0.95f, 0.75f, 0.2f, 1.0f});
    // The fill method and amount apply to the Filled type; 0.6 of a full circle is 216 degrees.
    fill.SetType(Image::Type::Filled);
    fill.SetFillMethod(Image::FillMethod::Radial360);
    fill.SetFillAmount(0.6f);

    GameObject& nameField =
        DemoScene::MakeRect("PlayerName", root.transform(), {40.0f, 40.0f, 360.0f, 60.0f});
    nameField.AddComponent<Image>().SetColor({0.95f, 0.95f, 0.95f, 1.0f});
    InputField& field = nameField.AddComponent<InputField>();
    // Inset by 12 on both sides: 12 + 336 + 12 is the field's width of 360.
    Text& typed = AddText(DemoScene::MakeRect("Text", nameField.transform(), {12.0f, 0.0f, 336.0f, 60.0f}),
                          "", 28, {0.1f, 0.1f, 0.1f, 1.0f}, Text::Alignment::MiddleLeft);
    field.SetTextComponent(&typed);
    field.SetText("玩家一号");

    GameObject& top = CreateUiObject("NoticeCanvas");
    Canvas& topCanvas = top.AddComponent<Canvas>();
    // Lifts the notice over the box's canvas, whose order is left at its default.
    topCanvas.SetSortingOrder(10);
    topCanvas.SetReferenceHeight(720.0f);
    GameObject& notice = DemoScene::MakeRect("Notice", top.transform(), {40.0f, 620.0f, 340.0f, 60.0f});
    notice.AddComponent<Image>().SetColor({0.98f, 0.85f, 0.3f, 0.95f});
    AddText(DemoScene::MakeRect("Text", notice.transform(), {0.0f, 0.0f, 340.0f, 60.0f}), "获得 金币 × 3", 28,
            {0.15f, 0.1f, 0.05f, 1.0f}, Text::Alignment::MiddleCenter);
}

}  // namespace

// With both anchors on the parent's lower-left corner, the size delta is the plain size and the
// anchored position the plain offset; anchors set apart would add the parent's size. The
// RectTransform is dereferenced unchecked, so CreateUiObject must supply one.
GameObject& DemoScene::MakeRect(const char* name, Transform& parent, const Rect& r) {
    GameObject& go = CreateUiObject(name, &parent);
    RectTransform& rt = *go.GetComponent<RectTransform>();
    rt.SetAnchorMin({0.0f, 0.0f});
    rt.SetAnchorMax({0.0f, 0.0f});
    rt.SetPivot({0.0f, 0.0f});
    rt.SetSizeDelta({r.width, r.height});
    rt.SetAnchoredPosition({r.x, r.y});
    return go;
}

void DemoScene::Build(int mapBoxes, bool withInterface) {
    GameObject::Create("EventSystem").AddComponent<EventSystem>();
    BuildMap(mapBoxes);
    if (withInterface) BuildBox();
}

}  // namespace engine::test

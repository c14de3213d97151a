/*
 * Builds interface trees from JSON text and checks that the settings written there can be read
 * back from the live widgets. Template::Parse turns the text into a template, Object::Instantiate
 * makes game objects from it, and Need then finds a widget by its path from the root.
 * Instantiating a live object must give a copy with equal settings. Two tests use no layout: they
 * feed awkward input to Image, Text and the static Screen state and check what is kept.
 */
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/core/Template.h"
#include "engine/platform/LogCapture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace engine::test {
namespace {

class LayoutFieldsTest : public UiFixture {};

// Scene authors describe interface trees in layouts: every widget type and
// the fields they set must be known under these names.
TEST_F(LayoutFieldsTest, WidgetTreeFromALayoutKeepsEveryField) {
    // Paths inside fields start below the root, as in Count/Fill, while the lookups further down
    // include it, as in Panel/Count/Fill. Some values are chosen to need settling: the slider's 9
    // lies above its maximum of 5, and the input text is longer than its limit of 3.
    const char* json = R"({"name": "Panel", "components": [
        {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
        {"type": "Canvas", "fields": {"sortingOrder": 1}}],
      "children": [
        {"name": "Buy", "components": [{"type": "RectTransform"}, {"type": "Image"},
            {"type": "Button", "fields": {"interactable": false}}]},
        {"name": "Count", "components": [{"type": "RectTransform"},
            {"type": "Slider", "fields": {"maxValue": 5, "value": 9, "wholeNumbers": true, "fillRect": "Count/Fill"}}],
         "children": [{"name": "Fill", "components": [{"type": "RectTransform"}]}]},
        {"name": "Cmd", "components": [{"type": "RectTransform"},
            {"type": "Dropdown", "fields": {"options": ["AddMaterial", "AddProp"], "value": 1, "captionText": "Cmd/Label"}}],
         "children": [{"name": "Label", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]},
        {"name": "Field", "components": [{"type": "RectTransform"},
            {"type": "InputField", "fields": {"characterLimit": 3, "text": "abcdef", "contentType": "Standard"}}]},
        {"name": "List", "components": [{"type": "RectTransform"}, {"type": "RectMask"},
            {"type": "ScrollRect", "fields": {"content": "List/Content", "horizontal": false, "movementType": "Clamped"}}],
         "children": [{"name": "Content", "components": [{"type": "RectTransform"},
            {"type": "GridLayoutGroup", "fields": {"cellSize": [120, 80], "spacing": [4, 6], "startCorner": "UpperLeft",
                                                   "constraint": "FixedColumnCount", "constraintCount": 3}}]}]},
        {"name": "Title", "components": [{"type": "RectTransform"},
            {"type": "Text", "fields": {"text": "商 店", "color": [1, 0, 0, 0.5], "fontSize": 30, "raycastTarget": false}}]},
        {"name": "Events", "components": [{"type": "EventSystem", "fields": {"pixelDragThreshold": 12}}]}
      ]})";
    // The capture has to exist before Parse, so that the zero count below covers messages from
    // parsing as well as from instantiation.
    LogCapture log;
    auto tmpl = Template::Parse(json, "Panel");
    ASSERT_NE(tmpl, nullptr);
    GameObject* panel = Object::Instantiate(*tmpl);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0u);

    EXPECT_EQ(Need<Canvas>("Panel").sortingOrder(), 1);
    EXPECT_FALSE(Need<Button>("Panel/Buy").interactable());
    const Slider& slider = Need<Slider>("Panel/Count");
    EXPECT_FLOAT_EQ(slider.value(), 5.0f);  // settled into range
    EXPECT_EQ(slider.fillRect().Get(), ui().Find<RectTransform>("Panel/Count/Fill"));
    // The Label has no text of its own in the layout; the Dropdown fills it through captionText,
    // and value 1 picks the second option.
    EXPECT_EQ(Need<Text>("Panel/Cmd/Label").text(), "AddProp");
    EXPECT_EQ(Need<InputField>("Panel/Field").text(), "abc");
    const auto& scroll = Need<ScrollRect>("Panel/List");
    EXPECT_EQ(scroll.content().Get(), ui().Find<RectTransform>("Panel/List/Content"));
    EXPECT_FALSE(scroll.horizontal());
    const auto& grid = Need<GridLayoutGroup>("Panel/List/Content");
    EXPECT_EQ(grid.cellSize(), Vector2(120, 80));
    EXPECT_EQ(grid.constraint(), GridLayoutGroup::Constraint::FixedColumnCount);
    const auto& title = Need<Text>("Panel/Title");
    EXPECT_EQ(title.color(), (Color{1, 0, 0, 0.5f}));
    EXPECT_FALSE(title.raycastTarget());
    EXPECT_FLOAT_EQ(Need<EventSystem>("Panel/Events").pixelDragThreshold(), 12.0f);
}

TEST_F(LayoutFieldsTest, FillIsClampedAndTextSplitsIntoLines) {
    Canvas& canvas = MakeCanvas("Canvas");
    Image& image = *MakeImage("CD", canvas.transform(), 0, 0, 10, 10).GetComponent<Image>();
    // Pairs of input and expected fill. NaN needs its own case because it compares false with both
    // bounds, so clamping by comparisons alone would let it through.
    const std::pair<float, float> fills[] = {
        {0.4f, 0.4f}, {-0.1f, 0.0f}, {1.5f, 1.0f}, {std::numeric_limits<float>::quiet_NaN(), 0.0f}};
    for (const auto& [in, out] : fills) {
        image.SetFillAmount(in);
        EXPECT_FLOAT_EQ(image.fillAmount(), out);
    }

    Text& text = CreateUiObject("Line", &canvas.transform()).AddComponent<Text>();
    // The carriage return and line feed count as one break and neither stays in the text, while
    // two line feeds in a row leave an empty line between them: four lines in all.
    text.SetText("[道具]\r\n说明\n\n×");
    EXPECT_EQ(text.lines(), (std::vector<std::string>{"[道具]", "说明", "", "×"}));
}

TEST_F(LayoutFieldsTest, ScreenSizeIsNeverZeroAndSleepSettingIsKept) {
    Screen::SetResolution(0, -5);
    EXPECT_EQ(Screen::width(), 1);
    EXPECT_EQ(Screen::height(), 1);
    Screen::SetSleepTimeout(Screen::kNeverSleep);
    EXPECT_EQ(Screen::sleepTimeout(), Screen::kNeverSleep);
    // Screen state is static, so the size is put back to 1280 by 720, which the rectangles
    // expected in other tests are computed from.
    Screen::Reset();
    EXPECT_EQ(Screen::width(), 1280);
    EXPECT_EQ(Screen::height(), 720);
}

// A copy of a live panel (a decorator's or a list's item) keeps what its
// widgets were given, custom-read fields included.
TEST_F(LayoutFieldsTest, ACopiedPanelKeepsItsWidgetSettings) {
    Canvas& canvas = MakeCanvas("Canvas");
    auto tmpl = Template::Parse(R"({"name": "Cell", "components": [
        {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "offsetMin": [10, 20], "offsetMax": [-30, -40]}},
        {"type": "GridLayoutGroup", "fields": {"padding": [1, 2, 3, 4]}},
        {"type": "Dropdown", "fields": {"options": ["AddMaterial", "AddProp"], "value": 1}}]})",
                                "Cell");
    ASSERT_NE(tmpl, nullptr);
    // Stretched over 1280 by 720 with these offsets, the cell spans 10 to 1250 across and 20 to
    // 680 up, which makes it 1240 by 660.
    GameObject* cell = Object::Instantiate(*tmpl, &canvas.transform());
    ASSERT_NE(cell, nullptr);
    GameObject* copy = Object::Instantiate(*cell, &canvas.transform());
    ASSERT_NE(copy, nullptr);
    const Dropdown& dropdown = Need<Dropdown>("Canvas/Cell");  // the first one is the original
    ASSERT_EQ(canvas.transform().childCount(), 2);
    const auto* copied = copy->GetComponent<Dropdown>();
    const auto* grid = copy->GetComponent<GridLayoutGroup>();
    const auto* rect = copy->GetComponent<RectTransform>();
    ASSERT_TRUE(copied != nullptr && grid != nullptr && rect != nullptr);
    // Both cells hang under the same canvas, and the lookup by path must have found the other one;
    // otherwise the comparisons below would hold a widget against itself.
    ASSERT_NE(copied, &dropdown);
    const std::vector<DropdownOption> options = copied->options();
    ASSERT_EQ(options.size(), 2u);
    EXPECT_EQ(options[1].text, "AddProp");
    EXPECT_EQ(copied->value(), 1);
    EXPECT_FLOAT_EQ(grid->padding().bottom, 4.0f);
    const Rect a = Need<RectTransform>("Canvas/Cell").worldRect();
    const Rect b = rect->worldRect();
    EXPECT_FLOAT_EQ(b.x, a.x);
    EXPECT_FLOAT_EQ(b.y, a.y);
    EXPECT_FLOAT_EQ(b.width, a.width);
    // Checked against the screen and not against the original, so a pair that lost its offsets
    // alike still fails: 720 less 20 below and 40 above.
    EXPECT_FLOAT_EQ(b.height, 720.0f - 60.0f);
}

}  // namespace
}  // namespace engine::test

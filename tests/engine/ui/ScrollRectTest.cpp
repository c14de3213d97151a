/*
 * Drives scroll lists with simulated drags and taps and checks where the content ends up. MakeList
 * builds the same viewport, content and rows for whichever list class a test asks for, and
 * ContentY then reads the scrolled distance from the content's anchored position. SteppingList
 * replaces the drag handlers to show that a derived class can decide the movement itself. The last
 * test skips MakeList and builds the derived list from a layout, which needs the type registered
 * first.
 */
#include <vector>

#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Template.h"
#include "engine/ui/Button.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"

namespace engine::test {
namespace {

// Steps the content by a fixed amount per call instead of following the pointer.
class SteppingList final : public ScrollRect {
  public:
    int steps = 0;
    float beginY = 0.0f;
    void OnBeginDrag(PointerEventData& e) override { beginY = e.position.y; }
    // Makes at most one step per event and restarts the count from the pointer's place at that
    // event, so anything beyond 40 is dropped. A single jump of 130 would give one step, which is
    // why the test drags in small moves.
    void OnDrag(PointerEventData& e) override {
        if (e.position.y - beginY >= 40.0f) {
            SetContentAnchoredPosition({0, 40});
            beginY = e.position.y;
        }
    }
    // The argument is an amount to add, not a position: from 40, an offset of 40 ends at 80.
    void SetContentAnchoredPosition(Vector2 offset) override {
        content()->SetAnchoredPosition(content()->anchoredPosition() + offset);
        ++steps;
    }
};

class ScrollRectTest : public UiFixture {
  protected:
    // A 300x200 viewport at (100, 100) holding a 300x600 content anchored to its top.
    template <class T = ScrollRect>
    T& MakeList() {
        Canvas& canvas = MakeCanvas("Canvas");
        GameObject& view = MakeImage("List", canvas.transform(), 100, 100, 300, 200);
        view.AddComponent<RectMask>();
        GameObject& content = CreateUiObject("Content", &view.transform());
        auto& rt = *content.GetComponent<RectTransform>();
        rt.SetAnchorMin({0, 1});
        rt.SetAnchorMax({1, 1});
        // With anchors and pivot on the top edge, anchoredPosition.y is the scrolled distance: 0
        // shows the first rows and 600 - 200 = 400 the last.
        rt.SetPivot({0.5f, 1});
        rt.SetSizeDelta({0, 600});
        auto& list = view.AddComponent<T>();
        list.SetContent(&rt);
        list.SetHorizontal(false);
        // Rows of 100 at the top of the content.
        for (int i = 0; i < 6; ++i) {
            // Row 0 has its lower edge at 500 and Row 5 at 0. Before scrolling, the content's top
            // is at screen height 300, so Row 0 covers 200 to 300 and Row 2 covers 0 to 100.
            MakeImage("Row" + std::to_string(i), content.transform(), 0, 500 - 100.0f * i, 300, 100)
                .AddComponent<Button>();
        }
        return list;
    }
    static float ContentY(ScrollRect& list) { return list.content()->anchoredPosition().y; }
};

TEST_F(ScrollRectTest, DragMovesTheContentWithThePointerAndStopsOnRelease) {
    ScrollRect& list = MakeList();
    ui().Drag({250, 150}, {280, 250}, 4);
    EXPECT_FLOAT_EQ(ContentY(list), 100.0f);
    EXPECT_FLOAT_EQ(list.content()->anchoredPosition().x, 0.0f);  // horizontal off
    ui().StepFrames(30);                                          // no inertia, no spring-back
    EXPECT_FLOAT_EQ(ContentY(list), 100.0f);
}

TEST_F(ScrollRectTest, ClampedContentStaysOverTheViewport) {
    ScrollRect& list = MakeList();
    ui().Drag({250, 150}, {250, 290}, 2);  // +140 up
    ui().Drag({250, 110}, {250, 290}, 2);  // +180 more: only 400 in total is possible
    ui().Drag({250, 110}, {250, 290}, 2);
    EXPECT_FLOAT_EQ(ContentY(list), 400.0f);
    // Three drags of 180 down come to 540, more than the 400 there is to go back, so the other end
    // is reached too.
    ui().Drag({250, 290}, {250, 110}, 2);
    ui().Drag({250, 290}, {250, 110}, 2);
    ui().Drag({250, 290}, {250, 110}, 2);
    EXPECT_FLOAT_EQ(ContentY(list), 0.0f);
}

TEST_F(ScrollRectTest, DraggingOverARowScrollsInsteadOfClicking) {
    ScrollRect& list = MakeList();
    int clicks = 0;
    Need<Button>("Canvas/List/Content/Row0").onClick.AddListener([&] { ++clicks; });
    // The row travels with the pointer, so press and release meet the same spot of Row 0, and
    // still no click may be counted.
    ui().Drag({250, 250}, {250, 300}, 5);
    EXPECT_EQ(clicks, 0);
    EXPECT_FLOAT_EQ(ContentY(list), 50.0f);
}

TEST_F(ScrollRectTest, RowsScrolledOutOfTheViewportTakeNoTaps) {
    MakeList();
    int clicks = 0;
    Need<Button>("Canvas/List/Content/Row2").onClick.AddListener([&] { ++clicks; });
    // Row 2 lies below the viewport until the list is scrolled up by 100.
    EXPECT_FALSE(ui().Tap("Canvas/List/Content/Row2"));
    ui().Drag({250, 150}, {250, 250}, 4);
    EXPECT_TRUE(ui().Tap("Canvas/List/Content/Row2"));
    EXPECT_EQ(clicks, 1);
}

TEST_F(ScrollRectTest, ReplacedStepsDecideHowTheContentMoves) {
    SteppingList& list = MakeList<SteppingList>();
    // 130 up in small moves: a step at each 40 from the drag's start.
    ui().Drag({250, 120}, {250, 250}, 26);
    // 130 / 26 = 5 per move, so steps fall due at 40, 80 and 120, and the last 10 are too few for
    // another.
    EXPECT_EQ(list.steps, 3);
    EXPECT_FLOAT_EQ(ContentY(list), 120.0f);
}

TEST_F(ScrollRectTest, DerivedViewTakesTheScrollFieldsFromItsLayout) {
    // The layout names this type, so it is registered before the text is parsed. Handing its
    // binder to ScrollRect::BindFields gives it the base fields without listing them again.
    ComponentRegistry::Register<SteppingList>(
        "SteppingList", [](FieldBinder<SteppingList>& b) { ScrollRect::BindFields(b); });
    auto tmpl = Template::Parse(R"({"name": "Column", "components": [{"type": "RectTransform"},
        {"type": "SteppingList", "fields": {"content": "Content", "horizontal": false, "movementType": "Unrestricted"}}],
        "children": [{"name": "Content", "components": [{"type": "RectTransform"}]}]})",
                                "Column");
    ASSERT_NE(tmpl, nullptr);
    GameObject* column = Object::Instantiate(*tmpl);
    ASSERT_NE(column, nullptr);
    const auto& list = Need<SteppingList>("Column");
    EXPECT_EQ(list.content().Get(), column->transform().GetChild(0)->GetComponent<RectTransform>());
    EXPECT_FALSE(list.horizontal());
    // MakeList sets no movement type and its content is clamped, so this value has to come from
    // the layout.
    EXPECT_EQ(list.movementType(), ScrollRect::MovementType::Unrestricted);
}

}  // namespace
}  // namespace engine::test

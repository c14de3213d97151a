/*
 * Checks how anchors, pivot, size and anchored position become a rectangle on the screen, and how
 * the same rectangle can be written through offsets, the Transform, a screen point or a layout.
 * Many tests set a few properties and read worldRect or position straight away, with no frame in
 * between, so the getters must bring the widget up to date themselves. Where ui().Step() follows a
 * write, the layout pass must leave what was set in place. Coordinates start at the lower-left
 * corner with y going up, on a screen of 1280 by 720 unless a test changes the resolution.
 */
#include <string>

#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/core/Template.h"
#include "engine/platform/LogCapture.h"

namespace engine::test {
namespace {

// The tolerance covers float rounding in sizes such as 720/11, and since the EXPECT macros do not
// stop the test, one run reports each number that is off.
void ExpectRect(const Rect& actual, const Rect& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    EXPECT_NEAR(actual.width, expected.width, 1e-3f);
    EXPECT_NEAR(actual.height, expected.height, 1e-3f);
}

// Filled by position in the table, so the order of the members must match the braces there. The
// size is the anchor span times the parent size plus sizeDelta, and the pivot lands on the anchor
// point moved by anchoredPosition. For the inset corner the pivot is at 1280 - 5 = 1275, and x is
// 1275 - 100 = 1175.
struct AnchorCase {
    const char* what;
    Vector2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
    Rect expected;  // screen rectangle on a 1280x720 root canvas
};

class RectTransformTest : public UiFixture {};

TEST_F(RectTransformTest, AnchorsPivotAndSizePlaceTheRectangleOnTheScreen) {
    const AnchorCase cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100}, {0, 0}, {540, 310, 200, 100}},
        {"lower-left corner", {0, 0}, {0, 0}, {0, 0}, {50, 50}, {10, 20}, {10, 20, 50, 50}},
        {"upper-right corner, inset", {1, 1}, {1, 1}, {1, 1}, {100, 40}, {-5, -5}, {1175, 675, 100, 40}},
        // Bottom-centre pivot on the top edge: rests just above the screen.
        {"parked above the top edge",
         {0.5f, 1},
         {0.5f, 1},
         {0.5f, 0},
         {300, 80},
         {0, 0},
         {490, 720, 300, 80}},
        {"stretch with a margin", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -40}, {0, 0}, {10, 20, 1260, 680}},
        {"top bar stretched across", {0, 1}, {1, 1}, {0.5f, 1}, {0, 60}, {0, 0}, {0, 660, 1280, 60}},
    };
    Canvas& canvas = MakeCanvas("Canvas");
    for (const AnchorCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case adds another W under the same canvas, so the widget is reached through this
        // reference and not by its path.
        GameObject& go = CreateUiObject("W", &canvas.transform());
        auto& rt = *go.GetComponent<RectTransform>();
        rt.SetAnchorMin(c.anchorMin);
        rt.SetAnchorMax(c.anchorMax);
        rt.SetPivot(c.pivot);
        rt.SetSizeDelta(c.sizeDelta);
        rt.SetAnchoredPosition(c.anchoredPosition);
        ExpectRect(rt.worldRect(), c.expected);
    }
}

TEST_F(RectTransformTest, OffsetsMoveEdgesAndKeepTheOtherEdge) {
    Canvas& canvas = MakeCanvas("Canvas");
    auto& rt = *CreateUiObject("Notice", &canvas.transform()).GetComponent<RectTransform>();
    rt.SetAnchorMin({0, 0});
    rt.SetAnchorMax({1, 1});
    rt.SetPivot({0.5f, 0.5f});
    rt.SetSizeDelta({0, 0});

    // A line of height l = 720/11 lifted from the bottom edge.
    const float l = 720.0f / 11.0f;
    // The canvas is 11 lines high; taking 5 off the bottom and 5 off the top leaves one line
    // between the edges.
    rt.SetOffsetMin({0, 5 * l});
    rt.SetOffsetMax({0, -5 * l});
    EXPECT_FLOAT_EQ(rt.offsetMin().y, 5 * l);
    EXPECT_FLOAT_EQ(rt.offsetMax().y, -5 * l);
    ExpectRect(rt.worldRect(), {0, 5 * l, 1280, l});

    // Moving the lower edge leaves the upper edge where it was.
    rt.SetOffsetMin({30, 2 * l});
    // Keeping the other edge fixed takes a change of both size and position: for x, sizeDelta goes
    // from 0 to -30 and, with the pivot in the middle, anchoredPosition from 0 to 15. The pivot is
    // then at 655 and the left edge at 655 - 625 = 30.
    EXPECT_FLOAT_EQ(rt.offsetMax().x, 0.0f);
    EXPECT_FLOAT_EQ(rt.offsetMax().y, -5 * l);
    ExpectRect(rt.worldRect(), {30, 2 * l, 1250, 4 * l});
}

TEST_F(RectTransformTest, AnchoredPositionIsRelativeToTheAnchorsAndSurvivesAResize) {
    Canvas& canvas = MakeCanvas("Canvas");
    auto& rt = *CreateUiObject("Pad", &canvas.transform()).GetComponent<RectTransform>();
    rt.SetAnchorMin({1, 0});
    rt.SetAnchorMax({1, 0});
    rt.SetSizeDelta({100, 100});
    rt.SetAnchoredPosition({-100, 100});
    // position() is the place of the pivot: the lower-right anchor at 1280, 0 moved by -100, 100.
    EXPECT_FLOAT_EQ(rt.position().x, 1180.0f);
    EXPECT_FLOAT_EQ(rt.position().y, 100.0f);

    Screen::SetResolution(1920, 1080);
    // No frame has run since the resize, so the read itself must take in the new width: 1920 - 100
    // = 1820.
    EXPECT_FLOAT_EQ(rt.position().x, 1820.0f);
    EXPECT_FLOAT_EQ(rt.position().y, 100.0f);
    EXPECT_EQ(rt.anchoredPosition(), Vector2(-100, 100));
}

TEST_F(RectTransformTest, PlacingByTheTransformOrByAScreenPointIsTakenOver) {
    Canvas& canvas = MakeCanvas("Canvas");
    GameObject& go = CreateUiObject("Top", &canvas.transform());
    auto& rt = *go.GetComponent<RectTransform>();
    rt.SetAnchorMin({0, 0});
    rt.SetAnchorMax({0, 0});
    // Lets a layout pass place the widget first, so the write below has to win over a settled
    // layout.
    ui().Step();

    go.transform().SetPosition({300, 200, 0});
    // With both anchors in the lower-left corner the anchored position equals the screen point.
    EXPECT_EQ(rt.anchoredPosition(), Vector2(300, 200));
    ui().Step();  // a layout pass must not put it back
    EXPECT_FLOAT_EQ(go.transform().position().x, 300.0f);

    rt.SetPosition({640, 720, 0});
    EXPECT_EQ(rt.anchoredPosition(), Vector2(640, 720));
    ui().Step();
    // The pivot is left in the middle, so the centre of the rectangle is the point just set.
    EXPECT_FLOAT_EQ(rt.worldRect().center().y, 720.0f);
}

TEST_F(RectTransformTest, ScaleOfAnAncestorScalesTheScreenRectangle) {
    Canvas& canvas = MakeCanvas("Canvas");
    GameObject& box = CreateUiObject("Box", &canvas.transform());
    box.GetComponent<RectTransform>()->SetSizeDelta({400, 200});
    box.transform().SetLocalScale({0.3f, 0.3f, 1.0f});
    auto& content = *CreateUiObject("Content", &box.transform()).GetComponent<RectTransform>();
    content.SetAnchorMin({0, 0});
    content.SetAnchorMax({1, 1});
    content.SetSizeDelta({0, 0});
    // Content is stretched over the box's unscaled 400 by 200 and is given no scale of its own;
    // the box's 0.3 brings it to 120 by 60 around the same centre.
    const Rect r = content.worldRect();
    EXPECT_NEAR(r.width, 120.0f, 1e-3f);
    EXPECT_NEAR(r.height, 60.0f, 1e-3f);
    EXPECT_NEAR(r.center().x, 640.0f, 1e-3f);
    EXPECT_NEAR(r.center().y, 360.0f, 1e-3f);
}

TEST_F(RectTransformTest, ReferenceHeightScalesTheCanvasWithTheScreen) {
    Canvas& canvas = MakeCanvas("Canvas");
    canvas.SetReferenceHeight(360.0f);
    auto& rt = *CreateUiObject("Button", &canvas.transform()).GetComponent<RectTransform>();
    rt.SetSizeDelta({100, 50});
    // 720 / 360 = 2, so the canvas is 640 by 360 in its own units and the 100 by 50 button covers
    // 200 by 100 on the screen.
    EXPECT_FLOAT_EQ(canvas.scaleFactor(), 2.0f);
    EXPECT_EQ(canvas.GetComponent<RectTransform>()->rect().size(), Vector2(640, 360));
    ExpectRect(rt.worldRect(), {540, 310, 200, 100});

    // A broken reference never collapses the interface.
    canvas.SetReferenceHeight(0.0f);
    canvas.SetScaleFactor(0.0f);
    EXPECT_FLOAT_EQ(canvas.scaleFactor(), 1.0f);
}

TEST_F(RectTransformTest, LayoutFieldsIncludingOffsetsBuildTheRectangle) {
    // Field order in a layout file is not kept, so offsets must not depend on it.
    const char* json = R"({"name": "Panel", "components": [
        {"type": "RectTransform", "fields": {"offsetMin": [10, 20], "offsetMax": [-10, -20],
                                             "anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0, 0]}},
        {"type": "Image", "fields": {"color": [1, 0, 0, 0.5]}}],
        "children": [{"name": "Label", "components": [
            {"type": "RectTransform", "fields": {"anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],
                                                 "sizeDelta": [200, 30], "anchoredPosition": [5, -5]}},
            {"type": "Text", "fields": {"text": "提示", "fontSize": 24}}]}]})";
    LogCapture log;
    std::string error;
    auto tmpl = Template::Parse(json, "Panel", &error);
    ASSERT_NE(tmpl, nullptr) << error;
    Canvas& canvas = MakeCanvas("Canvas");
    GameObject* panel = Object::Instantiate(*tmpl, &canvas.transform());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0u);
    // Offsets worked out against a middle pivot would give an anchoredPosition of 0, 0, which
    // under the layout's pivot of 0, 0 puts the corner at 0, 0. Getting 10, 20 shows that they go
    // with the final pivot.
    ExpectRect(panel->GetComponent<RectTransform>()->worldRect(), {10, 20, 1260, 680});
    // Measured from the panel's upper-left corner at 10, 700: the pivot goes to 15, 695, and a
    // height of 30 below it gives y 665.
    ExpectRect(Need<RectTransform>("Canvas/Panel/Label").worldRect(), {15, 665, 200, 30});
}

// A copy's pending layout offsets must settle before any offset is read or
// replaced, whichever is touched first.
TEST_F(RectTransformTest, PendingLayoutOffsetsSettleBeforeTheFirstOffsetRead) {
    const char* json = R"({"name": "Notice", "components": [
        {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0],
                                             "offsetMin": [0, 0], "offsetMax": [0, 60]}}]})";
    auto tmpl = Template::Parse(json, "Notice");
    ASSERT_NE(tmpl, nullptr);
    Canvas& canvas = MakeCanvas("Canvas");
    // The first read settles the offsets, so each order of reading needs a fresh instance.
    for (int readFirst = 0; readFirst < 2; ++readFirst) {
        GameObject* notice = Object::Instantiate(*tmpl, &canvas.transform());
        ASSERT_NE(notice, nullptr);
        auto& rect = *notice->GetComponent<RectTransform>();
        if (readFirst == 0) {
            EXPECT_EQ(rect.offsetMax(), Vector2(0, 60));
            EXPECT_EQ(rect.offsetMin(), Vector2(0, 0));
        } else {
            EXPECT_EQ(rect.offsetMin(), Vector2(0, 0));
            EXPECT_EQ(rect.offsetMax(), Vector2(0, 60));
        }
        // Replacing both edges straight away, as a notice list does.
        rect.SetOffsetMax({-20, 300});
        // Raising the upper edge first keeps the height positive in between, 300 and then 40; the
        // lower edge first would reach 260 while the upper one was still at 60.
        rect.SetOffsetMin({20, 260});
        ExpectRect(rect.worldRect(), {20, 260, 1240, 40});
    }
}

}  // namespace
}  // namespace engine::test

// A canvas with a reference resolution: the interface designed at 1280x720
// scaled to the window, all of it inside, edges kept at edges, and taps
// landing on what is drawn.
#include "engine/ui/Button.h"
#include "engine/ui/UiModule.h"
#include "tests/engine/ui/UiFixture.h"

namespace engine::test {
namespace {

constexpr Vector2 kDesign{1280.0f, 720.0f};

class CanvasScalerTest : public UiFixture {
  protected:
    static Canvas& ScaledCanvas() {
        Canvas& c = MakeCanvas("Canvas");
        c.SetReferenceResolution(kDesign);
        return c;
    }

    // A 100x50 button at the upper-right corner, 20 units in from both edges.
    static RectTransform& CornerButton(Canvas& canvas) {
        GameObject& go = CreateUiObject("Corner", &canvas.transform());
        go.AddComponent<Image>();
        go.AddComponent<Button>();
        auto& rt = *go.GetComponent<RectTransform>();
        rt.SetAnchorMin({1, 1});
        rt.SetAnchorMax({1, 1});
        rt.SetPivot({1, 1});
        rt.SetSizeDelta({100, 50});
        rt.SetAnchoredPosition({-20, -20});
        return rt;
    }
};

TEST_F(CanvasScalerTest, TheScaleFitsTheDesignInsideTheWindow) {
    struct Case {
        int w, h;
        float scale;
        Vector2 units;
    };
    const Case cases[] = {
        {1280, 720, 1.0f, {1280, 720}},       // the design size
        {800, 480, 0.625f, {1280, 768}},      // narrower: the extra room goes to the height
        {1920, 1080, 1.5f, {1280, 720}},      // the same shape, larger
        {2560, 1080, 1.5f, {1706.67f, 720}},  // wider: the extra room goes to the width
        {800, 450, 0.625f, {1280, 720}},     {1280, 1024, 1.0f, {1280, 1024}},
    };
    Canvas& canvas = ScaledCanvas();
    for (const Case& c : cases) {
        Screen::SetResolution(c.w, c.h);
        EXPECT_FLOAT_EQ(canvas.scaleFactor(), c.scale) << c.w << "x" << c.h;
        const Vector2 size = canvas.GetComponent<RectTransform>()->rect().size();
        EXPECT_NEAR(size.x, c.units.x, 0.01f) << c.w << "x" << c.h;
        EXPECT_NEAR(size.y, c.units.y, 0.01f) << c.w << "x" << c.h;
        // Never smaller than designed, so nothing laid out for it leaves the window.
        EXPECT_GE(size.x, kDesign.x - 0.01f);
        EXPECT_GE(size.y, kDesign.y - 0.01f);
    }
    // A broken reference leaves the interface unscaled.
    for (const Vector2 broken : {Vector2(0, 720), Vector2(1280, -1), Vector2(0, 0)}) {
        canvas.SetReferenceResolution(broken);
        EXPECT_FLOAT_EQ(canvas.scaleFactor(), 1.0f);
    }
}

TEST_F(CanvasScalerTest, AnchoredEdgesStayAtTheWindowsEdgesScaled) {
    RectTransform& corner = CornerButton(ScaledCanvas());
    Screen::SetResolution(800, 480);
    ui().Step();
    const Rect r = corner.worldRect();
    EXPECT_NEAR(r.xMax(), 800.0f - 20.0f * 0.625f, 1e-3f);
    EXPECT_NEAR(r.yMax(), 480.0f - 20.0f * 0.625f, 1e-3f);
    EXPECT_NEAR(r.width, 62.5f, 1e-3f);
    EXPECT_NEAR(r.height, 31.25f, 1e-3f);
}

TEST_F(CanvasScalerTest, ATapLandsOnTheButtonWhereItIsDrawn) {
    RectTransform& corner = CornerButton(ScaledCanvas());
    int clicks = 0;
    corner.GetComponent<Button>()->onClick.AddListener([&] { ++clicks; });
    Screen::SetResolution(800, 480);
    ui().Step();
    // Where the unscaled design would have put it: outside the drawn button.
    ui().TapAt({800.0f - 20.0f - 90.0f, 480.0f - 20.0f - 45.0f});
    EXPECT_EQ(clicks, 0);
    ui().TapAt(corner.worldRect().center());
    EXPECT_EQ(clicks, 1);
}

TEST_F(CanvasScalerTest, AResizedWindowIsLaidOutAsOneStartedAtThatSize) {
    Canvas& canvas = ScaledCanvas();
    RectTransform& resized = CornerButton(canvas);
    ui().Step();
    Screen::SetResolution(1920, 1080);
    ui().Step();
    GameObject& other = CreateUiObject("Other");
    other.AddComponent<Canvas>().SetReferenceResolution(kDesign);
    RectTransform& started = CornerButton(*other.GetComponent<Canvas>());
    ui().Step();
    EXPECT_EQ(resized.worldRect(), started.worldRect());
}

}  // namespace
}  // namespace engine::test

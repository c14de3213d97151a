// The interface painter drawing through OpenGL into a hidden window on
// SDL's offscreen driver: no display is needed, so these run everywhere.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>

#include <epoxy/gl.h>

#include "DemoScene.h"
#include "OffscreenGl.h"
#include "engine/backends/sdl/ColorBytes.h"
#include "engine/backends/sdl/FontLocator.h"
#include "engine/backends/sdl/SdlHandles.h"
#include "engine/backends/sdl/TextRenderer.h"
#include "engine/backends/sdl/TextureCache.h"
#include "engine/backends/sdl/UiBatch.h"
#include "engine/backends/sdl/UiPainter.h"
#include "engine/core/TestHarness.h"
#include "engine/core/Transform.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/Texture.h"
#include "engine/ui/UiObject.h"

namespace engine::sdl {
namespace {

using test::DemoScene;
// The hidden window, Screen and each Draw call share this size, and the tests rely on one
// interface unit being one pixel, so the numbers in a rectangle can be handed straight to At.
constexpr int kW = 320;
constexpr int kH = 240;

// Each test gets its own harness, context, caches and painter, builds a small interface tree,
// draws it and judges the result by pixels. Counters and caches therefore start empty in each
// test.
class PainterTest : public ::testing::Test {
  protected:
    // The order matters: SDL_ttf is up before the text renderer, and the OpenGL context exists
    // before the batch and the painter that draw with it. A failed ASSERT here skips the test
    // body, but TearDown still runs, so it has to cope with members that are still null.
    void SetUp() override {
        ASSERT_EQ(TTF_Init(), 0);
        Screen::SetResolution(kW, kH);
        harness_ = std::make_unique<TestHarness>();
        gl_ = test::OffscreenGl::Open(kW, kH);
        ASSERT_TRUE(gl_) << "no OpenGL 3.3 context on SDL's offscreen driver";
        textures_ = std::make_unique<TextureCache>();
        text_ = std::make_unique<TextRenderer>(FontLocator().Locate());
        batch_ = std::make_unique<UiBatch>();
        ASSERT_TRUE(batch_->ok());
        ui_ = std::make_unique<UiPainter>(*batch_, *text_, *textures_);
    }
    // Releases in reverse order of creation: the painter goes before the objects it was built on,
    // those go while the context still exists, and TTF_Quit comes after the text renderer is gone.
    void TearDown() override {
        ui_.reset();
        batch_.reset();
        text_.reset();
        textures_.reset();
        gl_.reset();
        harness_.reset();
        Screen::Reset();
        TTF_Quit();
    }

    // Clears to opaque black, so a pixel nobody painted reads 0 in red, green and blue. The
    // blending checks count on that: half-transparent white over it comes out near 128.
    void Clear() {
        glViewport(0, 0, kW, kH);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    // Steps the harness once so that changes to the objects are taken in, then draws on a cleared
    // surface and copies the pixels. At keeps answering from the previous copy until this has run,
    // so a test must call it after each change it wants to see.
    void DrawUi(UiPainter::Pointer pointer = {}) {
        harness_->Step();
        Clear();
        ui_->Draw(kW, kH, pointer, "", 0.0);
        gl_->Read();
    }
    // The pixel at (x, y) with y counted from the bottom, as the interface does.
    SDL_Color At(int x, int yUp) const { return gl_->At(x, yUp); }
    // Counts pixels with all three channels above 200, so white text counts while pure colours and
    // faint glyph edges do not. The far edges are excluded: {40, 120, 160, 60} scans x 40 to 199
    // and y 120 to 179. Nothing is clamped here, so the rectangle must lie inside the window.
    int CountBright(const Rect& r) const {
        int n = 0;
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.yMax()); ++y) {
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.xMax()); ++x) {
                const SDL_Color c = At(x, y);
                n += (c.r > 200 && c.g > 200 && c.b > 200) ? 1 : 0;
            }
        }
        return n;
    }

    static Transform& Canvas(int order) {
        GameObject& go = CreateUiObject("Canvas" + std::to_string(order));
        // The type needs its namespace because this function's own name hides it inside the class.
        go.AddComponent<engine::Canvas>().SetSortingOrder(order);
        return go.transform();
    }
    // The rectangle is measured from the parent's lower-left corner: {20, 10, 20, 20} inside a box
    // at x 100, y 0 covers x 120 to 139 and y 10 to 29. The Image is returned so that a test can
    // add a widget to the same object.
    static Image& Box(Transform& parent, const Rect& r, Color c) {
        Image& i = DemoScene::MakeRect("Box", parent, r).AddComponent<Image>();
        i.SetColor(c);
        return i;
    }

    // Declared in the order SetUp fills them, so plain destruction would also run from the painter
    // back to the harness.
    std::unique_ptr<TestHarness> harness_;
    std::unique_ptr<test::OffscreenGl> gl_;
    std::unique_ptr<TextureCache> textures_;
    std::unique_ptr<TextRenderer> text_;
    std::unique_ptr<UiBatch> batch_;
    std::unique_ptr<UiPainter> ui_;
};

TEST_F(PainterTest, ChineseTextIsDrawnInsideItsRectangleOnly) {
    ASSERT_TRUE(text_->ok()) << "no CJK font found through fontconfig";
    Transform& root = Canvas(0);
    const Rect where{40.0f, 120.0f, 160.0f, 60.0f};
    Text& t = DemoScene::MakeRect("Title", root, where).AddComponent<Text>();
    t.SetText("提示");
    t.SetFontSize(36);
    t.SetAlignment(Text::Alignment::MiddleCenter);
    DrawUi();
    EXPECT_GT(CountBright(where), 100);
    // The strip below the rectangle is y 0 to 119 across the whole window; the next check takes x
    // 200 to 319 at full height. One bright pixel in either means the text spilled out.
    EXPECT_EQ(CountBright({0, 0, kW, where.y}), 0);
    EXPECT_EQ(CountBright({where.xMax(), 0, kW - where.xMax(), kH}), 0);
    // A glyph the font lacks would come out as the same empty box for both words.
    EXPECT_NE(text_->Width("提示", 36), 0);
}

TEST_F(PainterTest, AlignmentPlacesTheTextInItsCorner) {
    ASSERT_TRUE(text_->ok());
    Transform& root = Canvas(0);
    const Rect box{20.0f, 20.0f, 280.0f, 200.0f};
    Text& t = DemoScene::MakeRect("Label", root, box).AddComponent<Text>();
    t.SetText("金币");
    t.SetFontSize(28);
    struct Case {
        Text::Alignment align;
        Rect quarter;  // the part of the box the words must stay in
    };
    // Half sizes split the box into quarters of 140 by 100, so UpperLeft must stay in {20, 120,
    // 140, 100}.
    const float hw = box.width / 2;
    const float hh = box.height / 2;
    for (const Case& c : {Case{Text::Alignment::UpperLeft, {box.x, box.y + hh, hw, hh}},
                          Case{Text::Alignment::UpperRight, {box.x + hw, box.y + hh, hw, hh}},
                          Case{Text::Alignment::LowerLeft, {box.x, box.y, hw, hh}},
                          Case{Text::Alignment::LowerRight, {box.x + hw, box.y, hw, hh}}}) {
        t.SetAlignment(c.align);
        DrawUi();
        const int all = CountBright({0, 0, kW, kH});
        // Without this lower bound the next check would pass on an empty picture, as 0 equals 0.
        // With it, equal counts mean that no bright pixel lies outside the quarter, wherever in
        // the window it might be.
        EXPECT_GT(all, 50) << static_cast<int>(c.align);
        EXPECT_EQ(CountBright(c.quarter), all) << static_cast<int>(c.align);
    }
}

TEST_F(PainterTest, TextIsRenderedAgainOnlyWhenItsWordsOrSizeChange) {
    ASSERT_TRUE(text_->ok());
    Transform& root = Canvas(0);
    Text& t = DemoScene::MakeRect("Label", root, {20, 20, 280, 60}).AddComponent<Text>();
    t.SetText("金币: 10");
    t.SetFontSize(24);
    DrawUi();
    const std::size_t once = text_->renderedRuns();
    // The renderer is new in this test and there is a single label, so the first frame must render
    // exactly one run. The count only grows from here: 1, then 2 for the new words, then 3 for the
    // new size.
    EXPECT_EQ(once, 1u);
    const int lit = CountBright({0, 0, kW, kH});
    DrawUi();
    DrawUi();
    EXPECT_EQ(text_->renderedRuns(), once);
    EXPECT_EQ(CountBright({0, 0, kW, kH}), lit);  // drawn every frame from the cache
    t.SetText("金币: 11");
    DrawUi();
    EXPECT_EQ(text_->renderedRuns(), once + 1);
    t.SetFontSize(30);
    DrawUi();
    EXPECT_EQ(text_->renderedRuns(), once + 2);
}

TEST_F(PainterTest, LongChineseLinesWrapAtTheRectangleWidth) {
    ASSERT_TRUE(text_->ok());
    // There is no space to break at, so the wrapper has to break between characters to keep each
    // line within 70 pixels.
    const auto& lines = text_->Wrap("你确定要退出游戏吗", 20, 70);
    ASSERT_GT(lines.size(), 1u);
    std::string joined;
    for (const auto& l : lines) {
        EXPECT_LE(text_->Width(l, 20), 70) << l;
        // Joining the lines again shows that no character was lost, doubled or added at a break.
        joined += l;
    }
    EXPECT_EQ(joined, "你确定要退出游戏吗");
    // Latin words move whole.
    const auto& words = text_->Wrap("stop bgm now", 20, text_->Width("stop bgm", 20));
    // The limit is the measured width of the first two words, so they just fit and the third
    // cannot, whichever font was found. The space at the break belongs to neither line.
    ASSERT_EQ(words.size(), 2u);
    EXPECT_EQ(words[0], "stop bgm");
    EXPECT_EQ(words[1], "now");
}

TEST_F(PainterTest, HigherSortingOrderIsDrawnOnTopWhateverTheCreationOrder) {
    // The canvas that must end up on top is created first, so drawing in creation order would put
    // blue in the overlap, x and y 50 to 99.
    Transform& top = Canvas(10);
    Transform& bottom = Canvas(0);
    Box(top, {0, 0, 100, 100}, {1, 0, 0, 1});
    Box(bottom, {50, 50, 100, 100}, {0, 0, 1, 1});
    DrawUi();
    EXPECT_EQ(At(75, 75).r, 255);  // the overlap shows the higher canvas
    EXPECT_EQ(At(75, 75).b, 0);
    EXPECT_EQ(At(120, 120).b, 255);
}

TEST_F(PainterTest, LaterSiblingsCoverEarlierOnesAndInactiveOnesAreNotDrawn) {
    Transform& root = Canvas(0);
    Box(root, {0, 0, 100, 100}, {1, 0, 0, 1});
    Box(root, {0, 0, 50, 50}, {0, 1, 0, 1});
    // This box would be the topmost at (10, 10) if it were drawn, so blue there would give it
    // away.
    Box(root, {0, 0, 20, 20}, {0, 0, 1, 1}).gameObject().SetActive(false);
    DrawUi();
    EXPECT_EQ(At(10, 10).g, 255);
    EXPECT_EQ(At(10, 10).b, 0);
    EXPECT_EQ(At(80, 80).r, 255);
}

// The message box's layering: a bright logo below, a half-dark mask and an
// opaque panel on a higher canvas. At every pop-in scale the panel's inside
// must be its own colour alone, with no trace of the logo.
TEST_F(PainterTest, OpaquePanelOverAMaskHidesTheTextBelowAtEveryScale) {
    ASSERT_TRUE(text_->ok());
    Transform& scene = Canvas(0);
    Text& logo = DemoScene::MakeRect("Logo", scene, {40.0f, 80.0f, 240.0f, 80.0f}).AddComponent<Text>();
    logo.SetText("KORVANE");
    logo.SetFontSize(48);
    logo.SetColor({1.0f, 1.0f, 1.0f, 1.0f});
    logo.SetAlignment(Text::Alignment::MiddleCenter);
    Transform& boxes = Canvas(10);
    Box(boxes, {0, 0, kW, kH}, {0, 0, 0, 0.55f});
    const Color panelColour{0.12f, 0.14f, 0.2f, 1.0f};
    Image& panel = Box(boxes, {20.0f, 40.0f, 280.0f, 160.0f}, panelColour);
    // The expected bytes go through the backend's own conversion, which lets the comparison below
    // be exact instead of allowing for rounding.
    const SDL_Color want = ColorBytes::ToSdl(panelColour);

    for (const float scale : {0.3f, 0.7f, 1.0f, 1.2f}) {
        panel.transform().SetLocalScale({scale, scale, 1.0f});
        DrawUi();
        // Read again at each scale, since the world rectangle follows it: 84 pixels wide at 0.3
        // and 336 at 1.2. The latter is wider than the window, hence the clamping below.
        const Rect r = panel.rectTransform()->worldRect();
        int off = 0;
        // One pixel in from each edge, where the panel covers whole pixels; on the surface.
        const int x0 = std::max(0, static_cast<int>(std::ceil(r.x)) + 1);
        const int x1 = std::min(kW, static_cast<int>(r.xMax()) - 1);
        const int y0 = std::max(0, static_cast<int>(std::ceil(r.y)) + 1);
        const int y1 = std::min(kH, static_cast<int>(r.yMax()) - 1);
        // Guards against a scan that covers next to nothing, which would report no wrong pixels
        // whatever was drawn.
        ASSERT_GT(x1 - x0, 10) << "scale " << scale;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const SDL_Color c = At(x, y);
                off += c.r != want.r || c.g != want.g || c.b != want.b ? 1 : 0;
            }
        }
        EXPECT_EQ(off, 0) << "scale " << scale;
    }
    // The logo is drawn at all: outside the small panel it shows, dimmed by the mask.
    panel.transform().SetLocalScale({0.3f, 0.3f, 1.0f});
    DrawUi();
    // The mask leaves 45% of the white logo, about 115, which passes the threshold of 60. The
    // panel's own red is about 31, so its pixels are not mistaken for the logo.
    int lit = 0;
    for (int y = 80; y < 160; ++y)
        for (int x = 40; x < 280; ++x) lit += At(x, y).r > 60 ? 1 : 0;
    EXPECT_GT(lit, 50);
}

TEST_F(PainterTest, TintAlphaAndButtonStatesShow) {
    Transform& root = Canvas(0);
    Box(root, {0, 0, 40, 40}, {1, 1, 1, 0.5f});
    Image& normal = Box(root, {100, 0, 40, 40}, {1, 1, 1, 1});
    normal.gameObject().AddComponent<Button>();
    Image& off = Box(root, {200, 0, 40, 40}, {1, 1, 1, 1});
    off.gameObject().AddComponent<Button>().SetInteractable(false);
    Image& bar = Box(root, {260, 0, 40, 40}, {1, 1, 1, 1});
    bar.gameObject().AddComponent<Slider>().SetEnabled(false);

    DrawUi();
    EXPECT_NEAR(At(20, 20).r, 128, 2);  // half white over black
    EXPECT_EQ(At(120, 20).r, 255);
    EXPECT_LT(At(220, 20).r, 128);  // not interactable: dimmed and faded

    // The press is given to the painter alone, at a point inside the button's x 100 to 139. White
    // falls from 255 to about 200 while it is held.
    DrawUi({true, {120.0f, 20.0f}});  // held down on the normal button
    EXPECT_NEAR(At(120, 20).r, 200, 2);
}

TEST_F(PainterTest, AButtonThatCannotBePressedIsGreyedWithWhatItHolds) {
    Transform& root = Canvas(0);
    // Builds a red button holding a white mark. The mark has no Button of its own, so any greying
    // it shows must come from the button above it.
    const auto button = [&](float x, bool live) -> Button& {
        Image& face = Box(root, {x, 0, 60, 40}, {0.9f, 0.2f, 0.2f, 1});
        Button& b = face.gameObject().AddComponent<Button>();
        b.SetInteractable(live);
        // The label's stand-in: a white mark inside the button.
        Box(face.transform(), {20, 10, 20, 20}, {1, 1, 1, 1});
        return b;
    };
    button(0, true);
    Button& off = button(100, false);
    DrawUi();
    // Live: its own colours.
    EXPECT_GT(At(5, 5).r, 200);
    // The face's 0.2 green is about 51 and its 0.9 red about 230, so a live button keeps the two
    // far apart.
    EXPECT_LT(At(5, 5).g, 70);
    EXPECT_EQ(At(30, 20).g, 255);
    // Cannot be pressed: the face loses its red, the mark its brightness.
    const SDL_Color face = At(105, 5);
    // Grey means red and green lie close together; live they differ by about 179. The casts make
    // the message print numbers, as a byte would be streamed as a character.
    EXPECT_LT(std::abs(face.r - face.g), 40) << int(face.r) << "," << int(face.g);
    const SDL_Color mark = At(130, 20);
    EXPECT_LT(mark.g, 128);
    // Together with the line above this keeps the mark dimmed but still visible against black.
    EXPECT_GT(mark.g, 40);
    // Pressable again: live colours again.
    off.SetInteractable(true);
    DrawUi();
    // Full white again shows that the greying did not stick to the mark's own colour.
    EXPECT_EQ(At(130, 20).g, 255);
}

TEST_F(PainterTest, SpriteRectanglesCountFromTheTexturesLowerLeft) {
    // A 4x4 picture: top half red, bottom half green (rows run top-down in the file).
    const auto file =
        std::filesystem::temp_directory_path() / ("korvane-sprite-" + std::to_string(::getpid()) + ".png");
    SurfacePtr pic(SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32));
    // SDL counts rows downwards, so this is the upper half of the picture. Sprite rectangles count
    // upwards, so {0, 0, 4, 2} below picks the other, green half.
    const SDL_Rect top{0, 0, 4, 2};
    const SDL_Rect bottom{0, 2, 4, 2};
    SDL_FillRect(pic.get(), &top, SDL_MapRGBA(pic->format, 255, 0, 0, 255));
    SDL_FillRect(pic.get(), &bottom, SDL_MapRGBA(pic->format, 0, 255, 0, 255));
    ASSERT_EQ(IMG_SavePNG(pic.get(), file.string().c_str()), 0);
    auto texture = std::make_shared<Texture>("Texture/Test", file, 4, 4);

    Transform& root = Canvas(0);
    Image& lower = Box(root, {0, 0, 100, 100}, {1, 1, 1, 1});
    lower.SetSprite(Sprite::Create(texture, {0, 0, 4, 2}));
    Image& whole = Box(root, {150, 0, 50, 100}, {1, 1, 1, 1});
    whole.SetSprite(Sprite::Create(texture, {0, 0, 4, 4}));
    Image& tinted = Box(root, {220, 0, 50, 50}, {0.5f, 0.5f, 0.5f, 1});
    // Rows 2 and 3 from the bottom are the red half. The tint multiplies it: 255 times 0.5 is
    // about 128, and green stays 0.
    tinted.SetSprite(Sprite::Create(texture, {0, 2, 4, 2}));
    DrawUi();
    // The texture was given only a path, so the file stays until the draw has had its chance to
    // load it.
    std::filesystem::remove(file);

    EXPECT_EQ(At(50, 50).g, 255);
    EXPECT_EQ(At(50, 50).r, 0);
    EXPECT_EQ(At(175, 90).r, 255);  // the whole picture: red on top
    EXPECT_EQ(At(175, 10).g, 255);
    EXPECT_NEAR(At(245, 25).r, 128, 2);  // the upper half, tinted grey
    EXPECT_EQ(At(245, 25).g, 0);
}

TEST_F(PainterTest, RadialFillShowsOnlyItsPart) {
    Transform& root = Canvas(0);
    Image& cd = Box(root, {0, 0, 100, 100}, {1, 1, 1, 1});
    cd.SetType(Image::Type::Filled);
    cd.SetFillMethod(Image::FillMethod::Radial360);
    // Origin 2 is the top: half a clockwise turn from there covers x 50 to 99, while one from the
    // bottom would cover the left half instead.
    cd.SetFillOrigin(2);
    cd.SetFillClockwise(true);
    cd.SetFillAmount(0.5f);
    DrawUi();
    EXPECT_EQ(At(80, 50).r, 255);  // right half, swept first from the top
    EXPECT_EQ(At(20, 50).r, 0);
    cd.SetFillAmount(1.0f);
    DrawUi();
    EXPECT_EQ(At(20, 50).r, 255);
}

TEST_F(PainterTest, RectMaskClipsItsChildren) {
    Transform& root = Canvas(0);
    GameObject& viewport = DemoScene::MakeRect("Viewport", root, {0, 0, 100, 100});
    viewport.AddComponent<RectMask>();
    // Reaches from 50 to 249 both ways, but the viewport ends at 100. So (90, 90) lies in both and
    // shows, while (150, 150) lies in the box alone and must stay black.
    Box(viewport.transform(), {50, 50, 200, 200}, {1, 1, 1, 1});
    Box(root, {250, 0, 10, 10}, {0, 1, 0, 1});  // after the mask: not clipped
    DrawUi();
    EXPECT_EQ(At(90, 90).r, 255);
    EXPECT_EQ(At(150, 150).r, 0);
    EXPECT_EQ(At(255, 5).g, 255);
}

TEST_F(PainterTest, FocusedFieldShowsCaretAndInputMethodText) {
    ASSERT_TRUE(text_->ok());
    Transform& root = Canvas(0);
    Image& back = Box(root, {0, 0, 300, 40}, {1, 1, 1, 1});
    InputField& field = back.gameObject().AddComponent<InputField>();
    Text& label = DemoScene::MakeRect("Text", back.transform(), {4, 0, 292, 40}).AddComponent<Text>();
    label.SetFontSize(24);
    label.SetColor({0, 0, 0, 1});
    label.SetAlignment(Text::Alignment::MiddleLeft);
    field.SetTextComponent(&label);
    field.ActivateInputField();
    // Lets the activation take effect before the focus is checked. From here the test draws by
    // hand, because DrawUi passes an empty composition.
    harness_->Step();
    ASSERT_TRUE(field.isFocused());

    // Scans exactly the white field, since the cleared surface outside it is black and would count
    // as dark too.
    const auto darkPixels = [&] {
        int n = 0;
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < 300; ++x) n += At(x, y).r < 100 ? 1 : 0;
        }
        return n;
    };
    Clear();
    ui_->Draw(kW, kH, {}, "", 0.0);
    gl_->Read();
    // The field holds no text, so the dark pixels are the caret's. The second draw differs only in
    // the composition string, so whatever it adds is that text.
    const int caretOnly = darkPixels();
    EXPECT_GT(caretOnly, 0);
    ASSERT_TRUE(ui_->focusedField());
    EXPECT_EQ(*ui_->focusedField(), (Rect{0, 0, 300, 40}));

    Clear();
    ui_->Draw(kW, kH, {}, "ni hao", 0.0);
    gl_->Read();
    EXPECT_GT(darkPixels(), caretOnly + 50);
    // Nothing was typed: the composition is only shown.
    EXPECT_TRUE(field.text().empty());
}

TEST_F(PainterTest, OpenDropdownListIsDrawnOverLaterWidgets) {
    Transform& root = Canvas(0);
    Image& head = Box(root, {20, 180, 200, 40}, {0.3f, 0.3f, 0.3f, 1});
    Dropdown& dd = head.gameObject().AddComponent<Dropdown>();
    Text& caption = DemoScene::MakeRect("Label", head.transform(), {0, 0, 200, 40}).AddComponent<Text>();
    dd.SetCaptionText(&caption);
    dd.AddOptions(std::vector<std::string>{"道具", "材料", "金币"});
    // Covers the full width below y 170, where the list opens. Drawn in plain sibling order it
    // would hide the rows.
    Box(root, {0, 0, kW, 170}, {0, 0, 1, 1});  // a later sibling under the list
    dd.Show();
    DrawUi();
    ASSERT_TRUE(dd.expanded());
    const Rect row = dd.OptionRect(1);
    const SDL_Color c = At(static_cast<int>(row.x + 2), static_cast<int>(row.center().y));
    // The blue box has no red or green and the head is only about 77 in each, so neither could
    // pass for a row.
    EXPECT_GT(c.r, 200);  // the list's light row, not the blue box
    EXPECT_GT(c.g, 200);
}

TEST_F(PainterTest, FontSettingWinsOnlyWhenItIsAFile) {
    // A locator of its own, so the override set below does not touch the one the fixture's
    // renderer was built from.
    FontLocator fonts;
    const auto found = fonts.Locate();
    ASSERT_FALSE(found.empty());
    fonts.overridePath = found.string();
    EXPECT_EQ(fonts.Locate(), found);
    fonts.overridePath = "/nonexistent/font.ttf";
    EXPECT_FALSE(fonts.Locate().empty());  // falls back to fontconfig
    // A language no installed font covers finds nothing rather than a wrong font.
    EXPECT_TRUE(FontLocator::Match("", "x-klingon").empty());
}

}  // namespace
}  // namespace engine::sdl

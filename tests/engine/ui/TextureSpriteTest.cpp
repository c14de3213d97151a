/*
 * Loads textures and sprites through the resource system from small files written on the spot. The
 * fixture fills a temporary folder, then starts an engine rooted there, so paths in the tests are
 * relative to that folder and carry no extension. Headers without pixel data are enough, since the
 * tests look at sizes, rectangles and names.
 */
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "engine/core/TestHarness.h"
#include "engine/platform/LogCapture.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Texture.h"
#include "engine/ui/UiModule.h"

namespace engine::test {
namespace {

namespace fs = std::filesystem;

// Appends the most significant byte first, as PNG requires: 128 becomes 00 00 00 80.
void WriteBigEndian(std::string& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

// The start of a PNG file: signature and IHDR chunk (no pixels are read).
std::string PngHeader(std::uint32_t w, std::uint32_t h) {
    std::string out("\x89PNG\r\n\x1a\n", 8);
    // The length of the IHDR data: two four-byte sizes plus the five bytes appended last.
    WriteBigEndian(out, 13);
    out += "IHDR";
    WriteBigEndian(out, w);
    WriteBigEndian(out, h);
    // The explicit length is needed because the bytes include zeros, where a plain append would
    // stop.
    out.append("\x08\x06\x00\x00\x00", 5);
    return out;
}

class TextureSpriteTest : public ::testing::Test {
  protected:
    TextureSpriteTest() {
        // The test name is part of the folder name, so tests running side by side do not delete
        // each other's files.
        root_ = fs::temp_directory_path() /
                ("korvane-ui-tex-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        Write("Texture/Prop/bomb.png", PngHeader(128, 64));
        Write("Texture/Prop/broken.png", "GIF89a not a png at all....");
        // A well-formed header whose width is zero, to be refused for its size rather than its
        // format.
        Write("Texture/Prop/empty.png", PngHeader(0, 10));
        harness_ = std::make_unique<TestHarness>(root_);
        UiModule::Install(harness_->engine());
    }
    ~TextureSpriteTest() override {
        // The engine goes first, while its resource folder still exists. The error code overload
        // keeps a failed removal from throwing out of the destructor.
        harness_.reset();
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    void Write(const std::string& rel, const std::string& bytes) {
        const fs::path p = root_ / rel;
        fs::create_directories(p.parent_path());
        // The temporary stream closes at the end of the statement, so the file is complete on
        // return.
        std::ofstream(p, std::ios::binary) << bytes;
    }
    fs::path root_;
    std::unique_ptr<TestHarness> harness_;
};

TEST_F(TextureSpriteTest, TextureKnowsItsSizeAndFileFromThePngHeader) {
    auto tex = Resources::Load<Texture>("Texture/Prop/bomb");
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(tex->width(), 128);
    EXPECT_EQ(tex->height(), 64);
    EXPECT_EQ(tex->path(), "Texture/Prop/bomb");
    EXPECT_EQ(tex->file().filename(), "bomb.png");
}

TEST_F(TextureSpriteTest, FilesThatAreNotUsablePngsLoadAsNothingWithAWarning) {
    LogCapture log;
    EXPECT_EQ(Resources::Load<Texture>("Texture/Prop/broken"), nullptr);
    EXPECT_EQ(Resources::Load<Texture>("Texture/Prop/empty"), nullptr);
    EXPECT_EQ(Resources::Load<Texture>("Texture/Prop/missing"), nullptr);
    // Three loads return null but only two warnings are expected, so a failed load does not always
    // log one.
    EXPECT_EQ(log.Count(LogLevel::Warning), 2u);
}

TEST_F(TextureSpriteTest, SpriteCoversARectangleInsideItsTexture) {
    auto tex = Resources::Load<Texture>("Texture/Prop/bomb");
    auto whole = Sprite::Create(tex, {0, 0, 128, 64}, {0.5f, 0.5f});
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->rect(), (Rect{0, 0, 128, 64}));
    EXPECT_EQ(whole->pivot(), Vector2(0.5f, 0.5f));
    EXPECT_EQ(whole->texture(), tex);

    // Capture starts after the valid sprite is made, so the count covers just the three refusals
    // below.
    LogCapture log;
    // The right edge would be 64 + 128 = 192, past the texture's width of 128.
    EXPECT_EQ(Sprite::Create(tex, {64, 0, 128, 64}), nullptr);
    EXPECT_EQ(Sprite::Create(tex, {0, 0, 0, 64}), nullptr);
    EXPECT_EQ(Sprite::Create(nullptr, {0, 0, 1, 1}), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Warning), 3u);
}

TEST_F(TextureSpriteTest, SpriteByPathIsTheWholeTextureAndLayoutsCanNameIt) {
    auto sprite = Resources::Load<Sprite>("Texture/Prop/bomb");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->rect(), (Rect{0, 0, 128, 64}));
    EXPECT_EQ(sprite->name(), "bomb");

    auto tmpl = Template::Parse(
        R"({"name": "Icon", "components": [{"type": "RectTransform"},
            {"type": "Image", "fields": {"sprite": "Texture/Prop/bomb", "type": "Filled", "fillAmount": 3}}]})",
        "Icon");
    ASSERT_NE(tmpl, nullptr);
    GameObject* icon = Object::Instantiate(*tmpl);
    ASSERT_NE(icon, nullptr);
    const Image* image = icon->GetComponent<Image>();
    ASSERT_NE(image, nullptr);
    // Loading by path and naming the path in a layout must give the same sprite object, not an
    // equal copy.
    EXPECT_EQ(image->sprite(), sprite);
    // The layout asks for 3, and the image keeps 1.
    EXPECT_FLOAT_EQ(image->fillAmount(), 1.0f);  // clamped
}

}  // namespace
}  // namespace engine::test

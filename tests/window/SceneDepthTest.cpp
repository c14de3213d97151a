// The map drawn through OpenGL with a depth buffer, checked by pixels against
// a ray cast through each pixel: whatever the sizes and angles, the nearest
// surface shows. Runs on SDL's offscreen driver, without a display.
#include <SDL.h>
#include <epoxy/gl.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "OffscreenGl.h"
#include "engine/backends/sdl/SceneRenderer.h"
#include "engine/core/GameObject.h"
#include "engine/core/TestHarness.h"
#include "engine/core/Transform.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"

namespace engine::sdl {
namespace {

constexpr int kW = 320;
constexpr int kH = 240;

// Which of the pure colours a pixel shows (each channel on or off): lit
// faces keep a pure colour's hue.
int Hue(const SDL_Color& c) {
    return (c.r > 40 ? 4 : 0) | (c.g > 40 ? 2 : 0) | (c.b > 40 ? 1 : 0);
}
int Hue(const Color& c) {
    return (c.r > 0.5f ? 4 : 0) | (c.g > 0.5f ? 2 : 0) | (c.b > 0.5f ? 1 : 0);
}

struct BoxSpec {
    Vector3 position;
    Vector3 size;
    Vector3 euler{0.0f};
    Color color;
};

class SceneDepthTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Screen::SetResolution(kW, kH);
        harness_ = std::make_unique<TestHarness>();
        gl_ = test::OffscreenGl::Open(kW, kH);
        ASSERT_TRUE(gl_) << "no OpenGL 3.3 context on SDL's offscreen driver";
        scene_ = std::make_unique<SceneRenderer>();
        ASSERT_TRUE(scene_->ok());
    }
    void TearDown() override {
        scene_.reset();
        gl_.reset();
        harness_.reset();
        Screen::Reset();
    }

    Camera& MakeCamera(Vector3 position, Vector3 euler) {
        GameObject& cam = GameObject::Create("Cam");
        cam.SetTag("MainCamera");
        Camera& c = cam.AddComponent<Camera>();
        c.backgroundColor = {0, 0, 0, 1};
        cam.transform().SetPosition(position);
        cam.transform().SetRotation(Euler(euler.x, euler.y, euler.z));
        return c;
    }
    MeshRenderer& MakeBox(const BoxSpec& b) {
        GameObject& go = GameObject::Create("Box");
        auto& r = go.AddComponent<MeshRenderer>();
        r.size = b.size;
        r.material().color = b.color;
        go.transform().SetPosition(b.position);
        go.transform().SetRotation(Euler(b.euler.x, b.euler.y, b.euler.z));
        boxes_.push_back(&r);
        return r;
    }
    void Draw() {
        harness_->Step();
        scene_->Draw(RenderSystem::Collect(), kW, kH);
        gl_->Read();
    }

    // The distance along the ray to the box, if it hits.
    static std::optional<float> Hit(const MeshRenderer& box, Vector3 from, Vector3 dir) {
        const Transform& t = box.transform();
        const glm::mat4 model = glm::translate(glm::mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation()) *
                                glm::scale(glm::mat4(1.0f), t.lossyScale() * box.size);
        const glm::mat4 inv = glm::inverse(model);
        const Vector3 o(inv * glm::vec4(from, 1.0f));
        const Vector3 d(inv * glm::vec4(dir, 0.0f));
        float lo = 0.0f;
        float hi = std::numeric_limits<float>::max();
        for (int a = 0; a < 3; ++a) {
            if (std::abs(d[a]) < 1e-9f) {
                if (std::abs(o[a]) > 0.5f) return std::nullopt;
                continue;
            }
            float t0 = (-0.5f - o[a]) / d[a];
            float t1 = (0.5f - o[a]) / d[a];
            if (t0 > t1) std::swap(t0, t1);
            lo = std::max(lo, t0);
            hi = std::min(hi, t1);
            if (lo > hi) return std::nullopt;
        }
        return lo;  // d is dir in local units: the same parameter along the world ray
    }

    // The hue the nearest box shows at a pixel centre (0: background), or
    // nothing where the near plane cuts the surface.
    std::optional<int> Expected(const Camera& cam, float x, float yUp) const {
        const Vector3 a = cam.ScreenToWorldPoint({x, yUp, 1.0f});
        const Vector3 b = cam.ScreenToWorldPoint({x, yUp, 2.0f});
        const Vector3 eye = cam.transform().position();
        const Vector3 dir = b - a;  // one unit of depth per step
        float best = std::numeric_limits<float>::max();
        int hue = 0;
        for (const MeshRenderer* box : boxes_) {
            // Rays start at the eye; depth along the view axis is the parameter.
            if (auto t = Hit(*box, eye, dir); t && *t < best) {
                best = *t;
                hue = Hue(box->material().color);
            }
        }
        if (best < cam.nearClipPlane * 1.5f) return std::nullopt;
        return hue;
    }

    struct Tally {
        int compared = 0;
        int wrong = 0;
        std::vector<int> seen = std::vector<int>(8, 0);
        std::string firstWrong;
    };
    // Compares a grid of pixels away from any edge (the same hue in the
    // neighbourhood) with the ray cast.
    Tally Compare(const Camera& cam) const {
        Tally t;
        for (int y = 4; y < kH - 4; y += 6) {
            for (int x = 4; x < kW - 4; x += 6) {
                const auto at = [&](float dx, float dy) {
                    return Expected(cam, static_cast<float>(x) + 0.5f + dx,
                                    static_cast<float>(y) + 0.5f + dy);
                };
                const auto want = at(0, 0);
                if (!want || at(-3, 0) != want || at(3, 0) != want || at(0, -3) != want || at(0, 3) != want)
                    continue;
                ++t.compared;
                ++t.seen[static_cast<std::size_t>(*want)];
                const int got = Hue(gl_->At(x, y));
                if (got != *want) {
                    if (t.wrong++ == 0)
                        t.firstWrong = "at " + std::to_string(x) + "," + std::to_string(y) + " hue " +
                                       std::to_string(got) + ", want " + std::to_string(*want);
                }
            }
        }
        return t;
    }

    std::unique_ptr<TestHarness> harness_;
    std::unique_ptr<test::OffscreenGl> gl_;
    std::unique_ptr<SceneRenderer> scene_;
    std::vector<MeshRenderer*> boxes_;
};

constexpr Color kRed{1, 0, 0, 1};
constexpr Color kGreen{0, 1, 0, 1};
constexpr Color kBlue{0, 0, 1, 1};
constexpr Color kYellow{1, 1, 0, 1};

struct DepthCase {
    const char* name;
    Vector3 cameraPosition;
    Vector3 cameraEuler;
    std::vector<BoxSpec> boxes;
    std::vector<int> mustShow;  // hues that must be seen somewhere
};

std::vector<DepthCase> DepthCases() {
    const float h = 60.0f;
    const Vector3 follow{0, h, -std::tan(glm::radians(25.0f)) * h};
    return {
        // A ground far larger than anything on it never covers what stands
        // on it, floats above it or sinks a little into it; what lies under it stays hidden.
        {"ground",
         follow,
         {65, 0, 0},
         {{{0, -0.5f, 0}, {400, 1, 400}, {}, kBlue},
          {{0, 2, 0}, {4, 4, 4}, {}, kRed},
          {{-40, 2, 40}, {4, 4, 4}, {}, kRed},
          {{40, 2, 20}, {4, 4, 4}, {0, 30, 0}, kRed},
          {{0, 12, 30}, {4, 4, 4}, {}, kRed},
          {{-20, 1.5f, 25}, {4, 4, 4}, {}, kRed},
          {{20, -8, 35}, {4, 4, 4}, {}, kGreen}},
         {1, 4}},
        // A role sunk half into a wall shows its outside half, and only that.
        {"role in a wall",
         {0, 20, -6},
         {65, 0, 0},
         {{{0, -0.5f, 0}, {200, 1, 200}, {}, kBlue},
          {{0, 3, 6}, {40, 6, 4}, {}, kYellow},
          {{0, 2.5f, 4}, {3, 5, 3}, {}, kRed}},
         {1, 4, 6}},
        // A door turned 40 degrees runs through two boxes: each cuts the other.
        {"door between boxes",
         {0, 20, -30},
         {30, 10, 0},
         {{{-4, 3, 0}, {6, 6, 6}, {}, kRed},
          {{4, 3, 0}, {6, 6, 6}, {}, kGreen},
          {{0, 4, 0}, {14, 8, 0.6f}, {0, 40, 0}, kBlue}},
         {1, 2, 4}},
        // A ground reaching behind the camera still shows its visible part.
        {"face behind the camera",
         {0, 1.5f, 0},
         {15, 0, 0},
         {{{0, -0.5f, 0}, {400, 1, 400}, {}, kBlue}, {{0, 2, 20}, {4, 4, 4}, {}, kRed}},
         {1, 4}},
    };
}

TEST_F(SceneDepthTest, NearestSurfaceShowsAtEveryPixel) {
    for (const DepthCase& c : DepthCases()) {
        SCOPED_TRACE(c.name);
        TearDown();
        boxes_.clear();
        SetUp();
        const Camera& cam = MakeCamera(c.cameraPosition, c.cameraEuler);
        for (const BoxSpec& b : c.boxes) MakeBox(b);
        Draw();
        const Tally t = Compare(cam);
        EXPECT_GT(t.compared, 500);
        EXPECT_EQ(t.wrong, 0) << t.firstWrong;
        for (int hue : c.mustShow) EXPECT_GT(t.seen[static_cast<std::size_t>(hue)], 3) << "hue " << hue;
    }
}

TEST_F(SceneDepthTest, BoxesAreLitByTheSunAndGlow) {
    const Camera& cam = MakeCamera({0, 50, 0}, {90, 0, 0});  // straight down
    MakeBox({{0, 0, 0}, {40, 1, 40}, {}, kBlue});
    MeshRenderer& tower = MakeBox({{0, 10, 0}, {4, 20, 4}, {}, {0.5f, 0, 0, 1}});
    // Scaled to nothing, right over the tower: it must not cover or break anything.
    MakeBox({{0, 30, 0}, {10, 10, 10}, {}, kGreen}).transform().SetLocalScale({0, 0, 0});
    Draw();
    (void)cam;
    const SDL_Color top = gl_->At(kW / 2, kH / 2);
    // The top faces the sun high above: nearly full light on the red.
    EXPECT_NEAR(top.r, std::lround(0.5f * SceneRenderer::Light({0, 1, 0}) * 255.0f), 2);
    EXPECT_EQ(top.b, 0);
    EXPECT_GT(gl_->At(kW / 2 + 60, kH / 2).b, 0);  // the floor around it
    EXPECT_EQ(gl_->At(2, 2).b, 0);                 // background beyond the floor

    tower.material().EnableKeyword("_EMISSION");
    tower.material().SetColor("_EmissionColor", {0.5f, 0.5f, 0, 1});
    Draw();
    EXPECT_GT(gl_->At(kW / 2, kH / 2).g, 100);
    // Sides facing away from the sun are darker than those facing it.
    EXPECT_LT(SceneRenderer::Light({0, 0, -1}), SceneRenderer::Light({0, 0, 1}));
}

TEST_F(SceneDepthTest, SeeThroughBoxesBlendOverWhatIsBehindThem) {
    MakeCamera({0, 50, 0}, {90, 0, 0});
    MakeBox({{0, 0, 0}, {40, 1, 40}, {}, kBlue});
    // Created first but nearer: drawn after the opaque floor all the same.
    MakeBox({{0, 10, 0}, {10, 1, 10}, {}, {1, 0, 0, 0.5f}});
    Draw();
    const SDL_Color c = gl_->At(kW / 2, kH / 2);
    EXPECT_GT(c.r, 80);  // the glass
    EXPECT_GT(c.b, 60);  // and the floor through it
}

RenderFrame LookingAlongZ() {
    RenderFrame frame;
    frame.hasCamera = true;  // at the origin looking along +z
    frame.projection = glm::perspectiveLH_NO(glm::radians(60.0f), float(kW) / float(kH), 0.3f, 1000.0f);
    frame.background = {0, 0, 0, 1};
    return frame;
}

TEST_F(SceneDepthTest, TrailsAreStripsAndParticlesQuadsOfTheirOwnColourAndSize) {
    RenderFrame frame = LookingAlongZ();
    RenderTrail trail;
    trail.points = {{-5, 0, 20}, {0, 0, 20}, {5, 0, 20}};
    trail.startWidth = trail.endWidth = 1.0f;
    trail.startColor = trail.endColor = {0, 1, 0, 1};
    frame.trails.push_back(trail);
    // The second dot is behind the camera; drawn mirrored it would cover the centre.
    RenderParticles dots;
    dots.particles = {{{0, 5, 20}, {1, 0.9f, 0.59f, 1}, 0.0f}, {{0, 0, -3}, {1, 0, 0, 1}, 0.0f}};
    frame.particles.push_back(dots);
    // A big blue quad of its own size, alpha-blended at half over the background.
    RenderParticles big;
    big.additive = false;
    big.particles = {{{-6, -4, 20}, {0, 0, 1, 0.5f}, 3.0f}};
    frame.particles.push_back(big);
    scene_->Draw(frame, kW, kH);
    gl_->Read();

    EXPECT_EQ(gl_->At(kW / 2, kH / 2).g, 255);
    EXPECT_EQ(gl_->At(kW / 2, kH / 2).r, 0);
    EXPECT_EQ(gl_->At(kW / 2, kH / 2 + 40).g, 0);                         // the ribbon is a band, not a fill
    const float unit = kH / 2 / (20.0f * std::tan(glm::radians(30.0f)));  // pixels per unit at depth 20
    const int y = kH / 2 + static_cast<int>(5.0f * unit);
    EXPECT_GT(gl_->At(kW / 2, y).r, 200);
    EXPECT_EQ(gl_->At(kW / 2 + 4, y).r, 0);  // a dot of a few pixels
    const int bx = kW / 2 - static_cast<int>(6.0f * unit);
    const int by = kH / 2 - static_cast<int>(4.0f * unit);
    EXPECT_NEAR(gl_->At(bx, by).b, 128, 3);
    EXPECT_NEAR(gl_->At(bx + static_cast<int>(1.2f * unit), by).b, 128, 3);  // 3 units across
    EXPECT_EQ(gl_->At(bx + static_cast<int>(1.8f * unit), by).b, 0);
}

TEST_F(SceneDepthTest, AdditiveParticlesBrightenAndAlphaOnesCover) {
    RenderFrame frame = LookingAlongZ();
    frame.background = {0.2f, 0.2f, 0.2f, 1};
    RenderParticles add;
    add.particles = {{{-3, 0, 20}, {0.5f, 0, 0, 1}, 2.0f}, {{-3, 0, 19}, {0.5f, 0, 0, 1}, 2.0f}};
    RenderParticles alpha;
    alpha.additive = false;
    alpha.particles = {{{3, 0, 20}, {0.5f, 0, 0, 1}, 2.0f}, {{3, 0, 19}, {0.5f, 0, 0, 1}, 2.0f}};
    frame.particles = {add, alpha};
    scene_->Draw(frame, kW, kH);
    gl_->Read();
    const float unit = kH / 2 / (20.0f * std::tan(glm::radians(30.0f)));
    const SDL_Color a = gl_->At(kW / 2 - static_cast<int>(3.0f * unit), kH / 2);
    const SDL_Color b = gl_->At(kW / 2 + static_cast<int>(3.0f * unit), kH / 2);
    EXPECT_EQ(a.r, 255);  // both added to the background: 51 + 128 + 128, clamped
    EXPECT_NEAR(a.g, 51, 3);
    EXPECT_NEAR(b.r, 128, 3);  // the nearer one covers
    EXPECT_EQ(b.g, 0);
}

}  // namespace
}  // namespace engine::sdl

// Pure geometry of the backend: filled images, sound panning, screenshot requests.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/backends/sdl/FillGeometry.h"
#include "engine/backends/sdl/ScreenshotRequest.h"
#include "engine/backends/sdl/StereoPan.h"

namespace engine::sdl {
namespace {

// Area of a triangle fan (hub first).
float FanArea(const std::vector<Vector2>& fan) {
    float area = 0.0f;
    for (std::size_t i = 1; i + 1 < fan.size(); ++i) {
        const Vector2 a = fan[i] - fan[0];
        const Vector2 b = fan[i + 1] - fan[0];
        area += 0.5f * std::abs(a.x * b.y - a.y * b.x);
    }
    return area;
}

TEST(FillGeometryTest, AreaMatchesTheAmountForEveryMethod) {
    using M = Image::FillMethod;
    for (M m : {M::Horizontal, M::Vertical, M::Radial90, M::Radial180, M::Radial360}) {
        for (int origin = 0; origin < 4; ++origin) {
            for (bool cw : {true, false}) {
                // Radial sweeps cover equal angles, not equal areas, except at
                // the symmetric points checked here.
                for (float amount : {0.25f, 0.5f, 1.0f}) {
                    if ((m == M::Radial90 || m == M::Radial180) && amount == 0.25f) continue;
                    const auto fan = FillGeometry::Fan(m, amount, origin, cw);
                    EXPECT_NEAR(FanArea(fan), amount, 1e-4f)
                        << "method " << static_cast<int>(m) << " origin " << origin << " cw " << cw;
                    for (const Vector2& p : fan) {
                        EXPECT_GE(p.x, 0.0f);
                        EXPECT_LE(p.x, 1.0f);
                        EXPECT_GE(p.y, 0.0f);
                        EXPECT_LE(p.y, 1.0f);
                    }
                }
            }
        }
    }
}

TEST(FillGeometryTest, RadialSweepStartsAtTheOriginAndTurnsTheRightWay) {
    // From the top, clockwise, a quarter: the upper-right quarter of the square.
    const auto fan = FillGeometry::Fan(Image::FillMethod::Radial360, 0.25f, 2, true);
    ASSERT_GE(fan.size(), 3u);
    EXPECT_EQ(fan[0], Vector2(0.5f, 0.5f));
    EXPECT_NEAR(fan[1].x, 0.5f, 1e-5f);
    EXPECT_NEAR(fan[1].y, 1.0f, 1e-5f);
    EXPECT_NEAR(fan.back().x, 1.0f, 1e-5f);
    EXPECT_NEAR(fan.back().y, 0.5f, 1e-5f);
    // The corner it passes is part of the outline.
    EXPECT_NE(std::find(fan.begin(), fan.end(), Vector2(1.0f, 1.0f)), fan.end());
}

TEST(FillGeometryTest, NothingShowsForZeroOrBrokenAmounts) {
    EXPECT_TRUE(FillGeometry::Fan(Image::FillMethod::Radial360, 0.0f, 0, true).empty());
    EXPECT_TRUE(FillGeometry::Fan(Image::FillMethod::Radial360, -1.0f, 0, true).empty());
    EXPECT_TRUE(FillGeometry::Fan(Image::FillMethod::Radial360, std::nanf(""), 0, true).empty());
    EXPECT_NEAR(FanArea(FillGeometry::Fan(Image::FillMethod::Radial360, 7.0f, 0, true)), 1.0f, 1e-4f);
}

TEST(StereoPanTest, SidesDistanceAndSilence) {
    StereoPan pan;
    pan.minDistance = 5.0f;
    pan.maxDistance = 100.0f;
    const Vector3 listener{0.0f, 10.0f, 0.0f};
    const Quaternion facing = QuaternionIdentity;  // right is +x

    const StereoGains centre = pan.Gains(listener, facing, listener + Vector3(0, 0, 3), 1.0f);
    EXPECT_FLOAT_EQ(centre.left, 1.0f);
    EXPECT_FLOAT_EQ(centre.right, 1.0f);

    const StereoGains right = pan.Gains(listener, facing, listener + Vector3(4, 0, 0), 1.0f);
    EXPECT_FLOAT_EQ(right.right, 1.0f);
    EXPECT_NEAR(right.left, 0.0f, 1e-6f);

    // Turned half around, the same source is on the left.
    const StereoGains turned = pan.Gains(listener, Euler(0, 180, 0), listener + Vector3(4, 0, 0), 1.0f);
    EXPECT_GT(turned.left, turned.right);

    const StereoGains far = pan.Gains(listener, facing, listener + Vector3(0, 0, 20), 0.5f);
    EXPECT_NEAR(far.left, 0.5f * 5.0f / 20.0f, 1e-5f);
    EXPECT_EQ(pan.Gains(listener, facing, listener + Vector3(0, 0, 101), 1.0f).left, 0.0f);
    // On the listener itself it is simply full.
    const StereoGains same = pan.Gains(listener, facing, listener, 1.0f);
    EXPECT_FLOAT_EQ(same.left, 1.0f);
    EXPECT_FLOAT_EQ(same.right, 1.0f);
}

TEST(StereoPanTest, BytesAreClamped) {
    EXPECT_EQ(StereoPan::ToByte(1.0f), 255);
    EXPECT_EQ(StereoPan::ToByte(0.0f), 0);
    EXPECT_EQ(StereoPan::ToByte(3.0f), 255);
    EXPECT_EQ(StereoPan::ToByte(-1.0f), 0);
    EXPECT_EQ(StereoPan::ToByte(std::nanf("")), 0);
}

TEST(ScreenshotRequestTest, ParsesFrameAndFile) {
    const auto ok = ScreenshotRequest::Parse("30:docs/screenshots/register.png");
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->frame, 30);
    EXPECT_EQ(ok->file, "docs/screenshots/register.png");
    // Only the first colon separates, so a file name may hold one.
    EXPECT_EQ(ScreenshotRequest::Parse("2:a:b.png")->file, "a:b.png");
    for (const char* bad :
         {"", "30", "30:", ":x.png", "0:x.png", "-3:x.png", "3x:y.png", "99999999999999999999:x"}) {
        EXPECT_FALSE(ScreenshotRequest::Parse(bad)) << bad;
    }
}

}  // namespace
}  // namespace engine::sdl

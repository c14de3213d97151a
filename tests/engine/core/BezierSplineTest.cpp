// Points and directions along cubic Bezier splines, open and looped.
#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/BezierSpline.h"
#include "engine/core/Core.h"
#include "engine/core/TestHarness.h"
#include "engine/platform/LogCapture.h"

using engine::BezierKnot;
using engine::BezierSpline;
using engine::GameObject;
using engine::Vector3;

namespace {

// The tolerance absorbs float rounding from curve evaluation and rotation.
void ExpectNear(const Vector3& got, const Vector3& want) {
    EXPECT_NEAR(got.x, want.x, 1e-4f);
    EXPECT_NEAR(got.y, want.y, 1e-4f);
    EXPECT_NEAR(got.z, want.z, 1e-4f);
}

// About 0.7071, the size of each component of a unit vector along a diagonal in the xz plane.
const float kHalfRoot2 = std::sqrt(0.5f);

TEST(BezierSpline, PointsAndDirectionsAlongAnArch) {
    engine::TestHarness h;
    auto& go = GameObject::Create("arch");
    go.transform().SetPosition(Vector3(100.0f, 0.0f, 0.0f));
    auto& spline = go.AddComponent<BezierSpline>();
    // Controls (0,0,0) (0,0,10) (20,0,10) (20,0,0): up, across, down.
    spline.SetKnots({{Vector3(0.0f), Vector3(0.0f), Vector3(0.0f, 0.0f, 10.0f)},
                     {Vector3(20.0f, 0.0f, 0.0f), Vector3(0.0f, 0.0f, 10.0f), Vector3(0.0f)}});
    // Halfway along a cubic the weights are 1, 3, 3, 1 over 8. That gives x = (3 * 20 + 20) / 8 =
    // 10 and z = (3 * 10 + 3 * 10) / 8 = 7.5, and the object's position adds 100 to x. Handles are
    // offsets from their knot, while results are in world space. Values outside 0 to 1 are
    // clamped, and NaN counts as the start.
    struct Case {
        float t;
        Vector3 point;
        Vector3 direction;
    };
    const Case cases[] = {
        {0.0f, Vector3(100.0f, 0.0f, 0.0f), Vector3(0.0f, 0.0f, 1.0f)},
        {0.5f, Vector3(110.0f, 0.0f, 7.5f), Vector3(1.0f, 0.0f, 0.0f)},
        {1.0f, Vector3(120.0f, 0.0f, 0.0f), Vector3(0.0f, 0.0f, -1.0f)},
        {1.5f, Vector3(120.0f, 0.0f, 0.0f), Vector3(0.0f, 0.0f, -1.0f)},  // beyond the end: the end
        {-1.0f, Vector3(100.0f, 0.0f, 0.0f), Vector3(0.0f, 0.0f, 1.0f)},
        {std::nanf(""), Vector3(100.0f, 0.0f, 0.0f), Vector3(0.0f, 0.0f, 1.0f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        ExpectNear(spline.GetPoint(c.t), c.point);
        ExpectNear(spline.GetDirection(c.t), c.direction);
    }
    // The object's turn carries the curve: yaw 90 turns local +z to world +x.
    go.transform().SetRotation(engine::Euler(0.0f, 90.0f, 0.0f));
    // Local (10, 0, 7.5) turns to (7.5, 0, -10) before the object's 100 is added to x.
    ExpectNear(spline.GetPoint(0.5f), Vector3(107.5f, 0.0f, -10.0f));
    ExpectNear(spline.GetDirection(0.0f), Vector3(1.0f, 0.0f, 0.0f));
}

TEST(BezierSpline, ALoopWrapsBackToItsFirstKnot) {
    engine::TestHarness h;
    auto& spline = GameObject::Create("ring").AddComponent<BezierSpline>();
    // Straight segments (handles on their knots) round three corners.
    spline.SetKnots({{Vector3(0.0f)}, {Vector3(10.0f, 0.0f, 0.0f)}, {Vector3(10.0f, 0.0f, 10.0f)}});
    // An open spline has one segment fewer than knots, and t is spread evenly over segments
    // whatever their length: 0.5 * 2 = 1 lands on the second knot.
    EXPECT_EQ(spline.segmentCount(), 2);
    ExpectNear(spline.GetPoint(0.5f), Vector3(10.0f, 0.0f, 0.0f));
    ExpectNear(spline.GetPoint(1.0f), Vector3(10.0f, 0.0f, 10.0f));

    // Closing the loop adds a segment from the last knot to the first, so the same t now means
    // another place. For 5/6, t * 3 = 2.5 is the middle of that third segment.
    spline.SetLoop(true);
    EXPECT_EQ(spline.segmentCount(), 3);
    ExpectNear(spline.GetPoint(1.0f / 3.0f), Vector3(10.0f, 0.0f, 0.0f));
    ExpectNear(spline.GetPoint(5.0f / 6.0f), Vector3(5.0f, 0.0f, 5.0f));  // on the closing segment
    ExpectNear(spline.GetPoint(1.0f), Vector3(0.0f));
    EXPECT_EQ(spline.GetPoint(1.0f), spline.GetPoint(0.0f)) << "the ends meet exactly";
    // Where the curve stands still the chord gives the way.
    ExpectNear(spline.GetDirection(1.0f), Vector3(-kHalfRoot2, 0.0f, -kHalfRoot2));
    ExpectNear(spline.GetDirection(0.0f), Vector3(1.0f, 0.0f, 0.0f));
}

TEST(BezierSpline, ReadFromALayout) {
    engine::TestHarness h;
    engine::LogCapture log;
    auto tmpl =
        engine::Template::Parse(R"({"name": "chain", "components": [{"type": "BezierSpline", "loop": true,
        "knots": [[0, 0, 0], {"position": [10, 0, 0], "handleIn": [-2, 0, 0], "handleOut": [2, 0, 0]}]}]})",
                                "chain");
    ASSERT_NE(tmpl, nullptr);
    GameObject* go = engine::Object::Instantiate(*tmpl);
    ASSERT_NE(go, nullptr);
    const auto* spline = go->GetComponent<BezierSpline>();
    ASSERT_NE(spline, nullptr);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
    EXPECT_TRUE(spline->loop());
    ASSERT_EQ(spline->knots().size(), 2u);
    ExpectNear(spline->knots()[1].handleIn, Vector3(-2.0f, 0.0f, 0.0f));
    // Two knots in a loop make two segments, so 0.5 is exactly the second knot.
    ExpectNear(spline->GetPoint(0.5f), Vector3(10.0f, 0.0f, 0.0f));

    auto bad = engine::Template::Parse(
        R"({"components": [{"type": "BezierSpline", "knots": [{"handleIn": [1, 0, 0]}]}]})", "bad");
    ASSERT_NE(bad, nullptr);
    // A knot without a position is reported as an error, yet the object is still created.
    ASSERT_NE(engine::Object::Instantiate(*bad), nullptr);
    EXPECT_TRUE(log.ContainsFragment(engine::LogLevel::Error, "bad value for BezierSpline.knots"));
}

TEST(BezierSpline, WithoutKnotsItStaysAtItsObject) {
    engine::TestHarness h;
    auto& go = GameObject::Create("empty");
    go.transform().SetPosition(Vector3(3.0f, 4.0f, 5.0f));
    auto& spline = go.AddComponent<BezierSpline>();
    // With no knots the point falls back to the object's position and the direction to zero, so
    // callers get no NaN from normalizing.
    ExpectNear(spline.GetPoint(0.5f), Vector3(3.0f, 4.0f, 5.0f));
    ExpectNear(spline.GetDirection(0.5f), Vector3(0.0f));
    spline.SetKnots({{Vector3(1.0f, 0.0f, 0.0f)}});
    // A single knot makes no segment, so t has no effect: the knot's (1, 0, 0) is added to the
    // object's (3, 4, 5).
    ExpectNear(spline.GetPoint(0.7f), Vector3(4.0f, 4.0f, 5.0f));
}

}  // namespace

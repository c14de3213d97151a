// Vector and rotation rules the game code depends on.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Math.h"

using namespace engine;

namespace {

// The tolerance is absolute and applies to each component on its own, so it suits the small
// vectors used here.
void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// A quaternion and its negation describe the same rotation, hence the absolute value. For unit
// quaternions the dot product is the cosine of half the angle between them, so the limit of 1e-5
// lets through a difference of about half a degree.
bool SameRotation(const Quaternion& a, const Quaternion& b) {
    return std::abs(glm::dot(a, b)) > 1.0f - 1e-5f;
}

TEST(MathLerp, ClampsAndHitsTheEndExactly) {
    // Values whose float lerp a + (b - a) * t would miss the end point.
    const Vector3 a(0.1f, 7.3f, -2.7f), b(0.3f, 1.1f, 1e7f + 1.0f);
    EXPECT_EQ(Lerp(a, b, 1.0f), b);
    EXPECT_EQ(Lerp(a, b, 5.0f), b);
    EXPECT_EQ(Lerp(a, b, 0.0f), a);
    EXPECT_EQ(Lerp(a, b, -1.0f), a);
    // NaN fails every ordered comparison, so a plain clamp could let it through. The rule is that
    // it counts as t = 0 and gives the start.
    EXPECT_EQ(Lerp(a, b, std::nanf("")), a);
    // Repeated stepping towards an end reaches it exactly (the bobbing prop reverses on equality).
    float y = 0.0f, t = 0.0f;
    // Steps of 0.15 never land on 1: the sixth gives about 0.9 and the seventh about 1.05. The
    // last call therefore relies on the clamp to return exactly 6.7.
    while (t < 1.0f) {
        t += 0.15f;
        y = Lerp(0.3f, 6.7f, t);
    }
    EXPECT_EQ(y, 6.7f);
    EXPECT_NEAR(Lerp(2.0f, 4.0f, 0.25f), 2.5f, 1e-6f);
    // A component whose ends agree stays put, whatever t (a bobbing prop keeps its x and z).
    for (const float u : {0.0511987321f, 0.1f, 0.3f, 0.7f, 0.9999f}) {
        SCOPED_TRACE(u);
        // A weighted sum a * (1 - t) + b * t can round away from a even when both ends are equal,
        // so this compares exactly and not within a tolerance.
        EXPECT_EQ(Lerp(36.969696f, 36.969696f, u), 36.969696f);
        const Vector3 from(3.0f, 0.1f, -7.77f), to(3.0f, 9.0f, -7.77f);
        const Vector3 v = Lerp(from, to, u);
        EXPECT_EQ(v.x, 3.0f);
        EXPECT_EQ(v.z, -7.77f);
    }
}

TEST(MathSlerp, PointsTurnAndStretch) {
    struct Case {
        const char* name;
        Vector3 a, b;
        float t;
        Vector3 expected;
    };
    // Each component of a unit vector at 45 degrees, about 0.707. In "length lerps" the length
    // goes from 2 to 4, so halfway it is 3 and each of x and z is 3 * s, about 2.12.
    const float s = std::sqrt(0.5f);
    const Case cases[] = {
        {"quarter turn, halfway", {1, 0, 0}, {0, 0, 1}, 0.5f, {s, 0, s}},
        {"length lerps", {2, 0, 0}, {0, 0, 4}, 0.5f, {3 * s, 0, 3 * s}},
        {"t clamped high", {1, 0, 0}, {0, 3, 0}, 2.0f, {0, 3, 0}},
        {"t clamped low", {1, 0, 0}, {0, 3, 0}, -1.0f, {1, 0, 0}},
        {"zero start lerps", {0, 0, 0}, {0, 0, 4}, 0.25f, {0, 0, 1}},
        {"zero end lerps", {4, 0, 0}, {0, 0, 0}, 0.5f, {2, 0, 0}},
        {"parallel keeps direction", {1, 0, 0}, {3, 0, 0}, 0.5f, {2, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A zero vector has no direction to turn from or to, so those cases fall back to a
        // straight lerp: from 0 to 4 at t = 0.25 gives 1.
        ExpectNear(Slerp(c.a, c.b, c.t), c.expected);
    }
    // Opposite directions turn through some perpendicular: finite, halfway is perpendicular.
    const Vector3 mid = Slerp(Vector3(1, 0, 0), Vector3(-1, 0, 0), 0.5f);
    EXPECT_TRUE(std::isfinite(mid.x) && std::isfinite(mid.y) && std::isfinite(mid.z));
    // The turning axis is not unique for opposite vectors, so only the length and the missing x
    // part are checked, not which perpendicular was chosen.
    EXPECT_NEAR(glm::length(mid), 1.0f, 1e-4f);
    EXPECT_NEAR(mid.x, 0.0f, 1e-4f);
    EXPECT_EQ(Slerp(Vector3(1, 2, 3), Vector3(4, 5, 6), 1.0f), Vector3(4, 5, 6));
}

TEST(MathSlerp, RotationsTakeTheShortWay) {
    // The short way from 10 to 350 degrees is 20 degrees through 0, so halfway is no rotation. The
    // long way would pass through 180.
    const Quaternion a = Euler(0, 10, 0), b = Euler(0, 350, 0);
    EXPECT_TRUE(SameRotation(Slerp(a, b, 0.5f), Euler(0, 0, 0)));
    EXPECT_TRUE(SameRotation(Slerp(a, b, 1.5f), b));
}

TEST(MathAngle, UnsignedDegreesAndZeroForZeroVectors) {
    EXPECT_NEAR(Angle(Vector3(1, 0, 0), Vector3(0, 0, 1)), 90.0f, 1e-4f);
    EXPECT_NEAR(Angle(Vector3(1, 0, 0), Vector3(-2, 0, 0)), 180.0f, 1e-4f);
    EXPECT_NEAR(Angle(Vector3(0, 0, 1), Vector3(1, 0, 1)), 45.0f, 1e-4f);
    // Rounding can push the cosine of parallel vectors slightly off 1, and acos of a value above 1
    // is NaN. The result still has to be exactly 0.
    EXPECT_EQ(Angle(Vector3(1, 1, 1), Vector3(2, 2, 2)), 0.0f);
    EXPECT_EQ(Angle(Vector3(0, 0, 0), Vector3(1, 0, 0)), 0.0f);
    EXPECT_EQ(Angle(Vector3(1, 0, 0), Vector3(0, 0, 0)), 0.0f);
}

// Forward is +z. A yaw of 90 turns it to +x, a positive pitch tips it down to -y, and roll leaves
// it alone because it turns about forward itself.
TEST(MathEuler, ConventionYawPitchRoll) {
    struct Case {
        Vector3 euler;
        Vector3 forward;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 1}},    {{0, 90, 0}, {1, 0, 0}},  {{0, -90, 0}, {-1, 0, 0}},
        {{0, 180, 0}, {0, 0, -1}}, {{90, 0, 0}, {0, -1, 0}}, {{-90, 0, 0}, {0, 1, 0}},
        {{0, 0, 90}, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.euler.x << "," << c.euler.y << "," << c.euler.z);
        ExpectNear(Euler(c.euler) * Vec3::Forward, c.forward);
    }
    // Roll about z first, then pitch, then yaw: (90, 0, 90) tips the up vector onto -x.
    ExpectNear(Euler(0, 0, 90) * Vec3::Up, {-1, 0, 0});
    // This case tells the order apart: pitch first sends forward to -y, which yaw cannot move. Yaw
    // first would send it to +x, which pitch cannot move.
    ExpectNear(Euler(90, 90, 0) * Vec3::Forward, {0, -1, 0});
    ExpectNear(Euler(30, 90, 0) * Vec3::Forward, Euler(0, 90, 0) * (Euler(30, 0, 0) * Vec3::Forward));
}

TEST(MathEuler, ReadingBackGivesTheSameRotation) {
    const Vector3 samples[] = {{0, 0, 0},   {10, 20, 30},  {-45, 170, -5}, {89, 45, 0},
                               {90, 30, 0}, {-90, 10, 20}, {0, 359, 0},    {135, 0, 45}};
    for (const Vector3& e : samples) {
        SCOPED_TRACE(testing::Message() << e.x << "," << e.y << "," << e.z);
        // The angles may differ from the input, because one rotation has several Euler forms and
        // at a pitch of 90 or -90 yaw and roll turn about the same axis. So the rotations are
        // compared, and the angles are only held to the range from 0 up to but not including 360.
        const Vector3 back = EulerAngles(Euler(e));
        for (float v : {back.x, back.y, back.z}) {
            EXPECT_GE(v, 0.0f);
            EXPECT_LT(v, 360.0f);
        }
        EXPECT_TRUE(SameRotation(Euler(back), Euler(e)));
    }
    ExpectNear(EulerAngles(Euler(0, -90, 0)), {0, 270, 0});
}

TEST(MathLookRotation, FacesForwardWithUpKept) {
    ExpectNear(LookRotation({1, 0, 0}) * Vec3::Forward, {1, 0, 0});
    EXPECT_TRUE(SameRotation(LookRotation({1, 0, 0}), Euler(0, 90, 0)));
    EXPECT_TRUE(SameRotation(LookRotation({0, 0, -5}), Euler(0, 180, 0)));
    // An explicit up vector sets the roll: looking along +z with +x as up tilts the frame by a
    // quarter turn.
    const Quaternion q = LookRotation({0, 0, 1}, {1, 0, 0});
    ExpectNear(q * Vec3::Up, {1, 0, 0});
    // A zero forward gives no direction to face, and the answer is the identity.
    EXPECT_TRUE(SameRotation(LookRotation({0, 0, 0}), QuaternionIdentity));
    // Up parallel to forward still gives a rotation facing forward.
    ExpectNear(LookRotation({0, 1, 0}, {0, 1, 0}) * Vec3::Forward, {0, 1, 0});
}

TEST(MathVectors, SafeNormaliseAndLengths) {
    EXPECT_EQ(Normalize(Vector3(0, 0, 0)), Vector3(0, 0, 0));
    ExpectNear(Normalize(Vector3(3, 0, 4)), {0.6f, 0, 0.8f});
    EXPECT_FLOAT_EQ(Magnitude(Vector3(3, 0, 4)), 5.0f);
    EXPECT_FLOAT_EQ(Distance(Vector3(1, 1, 1), Vector3(4, 1, 5)), 5.0f);
    // The difference crosses the wrap at 360: from 350 to 10 is +20, not -340.
    EXPECT_FLOAT_EQ(DeltaAngle(350.0f, 10.0f), 20.0f);
    ExpectNear(MoveTowards({0, 0, 0}, {10, 0, 0}, 3.0f), {3, 0, 0});
    // The target is only 1 away with a step limit of 3, so the move stops on the target exactly
    // and does not overshoot.
    EXPECT_EQ(MoveTowards({0, 0, 0}, {1, 0, 0}, 3.0f), Vector3(1, 0, 0));
}

}  // namespace

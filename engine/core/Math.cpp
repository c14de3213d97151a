/*
 * Implements the interpolation, vector and rotation helpers on top of glm, adding defined results
 * where the plain formulas would divide by zero or leave the domain of acos. Angles are degrees at
 * the interface and radians inside. The rotation functions share one axis convention, so Euler,
 * EulerAngles and LookRotation must change together.
 */
#include "engine/core/Math.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace engine {
namespace {

constexpr float kEpsilon = 1e-6f;
constexpr float kDegToRad = 0.017453292519943295f;
constexpr float kRadToDeg = 57.29577951308232f;

// fmod keeps the sign of its input, so -90 stays -90 and needs the added turn to become 270.
float Wrap360(float degrees) {
    float r = std::fmod(degrees, 360.0f);
    if (r < 0.0f) r += 360.0f;
    // fmod can leave 360 - tiny for -tiny inputs; keep the range half-open.
    return r >= 360.0f ? 0.0f : r;
}

// The cross product with Up vanishes for a vertical v, and Right serves then. v must not be zero,
// since both products would be zero and could not be normalised.
Vector3 AnyPerpendicular(const Vector3& v) {
    Vector3 axis = glm::cross(v, Vec3::Up);
    if (glm::dot(axis, axis) < kEpsilon) axis = glm::cross(v, Vec3::Right);
    return glm::normalize(axis);
}

}  // namespace

float Clamp01(float t) {
    if (!(t > 0.0f)) return 0.0f;  // also maps NaN to 0
    return t < 1.0f ? t : 1.0f;
}

float Lerp(float a, float b, float t) {
    t = Clamp01(t);
    // a + (b - a) can miss b by a rounding error, so the end point is returned as it is.
    if (t == 1.0f) return b;
    // Unlike a * (1 - t) + b * t, this keeps a value whose two ends are equal.
    return a + (b - a) * t;
}

Vector3 Lerp(const Vector3& a, const Vector3& b, float t) {
    return {Lerp(a.x, b.x, t), Lerp(a.y, b.y, t), Lerp(a.z, b.z, t)};
}

Color Lerp(const Color& a, const Color& b, float t) {
    return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}

Vector3 Slerp(const Vector3& a, const Vector3& b, float t) {
    t = Clamp01(t);
    if (t == 0.0f) return a;
    if (t == 1.0f) return b;
    const float la = glm::length(a);
    const float lb = glm::length(b);
    // A vector without length has no direction to turn from or to.
    if (la < kEpsilon || lb < kEpsilon) return Lerp(a, b, t);
    const Vector3 ua = a / la;
    const Vector3 ub = b / lb;
    // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN.
    const float cosAngle = std::clamp(glm::dot(ua, ub), -1.0f, 1.0f);
    const float angle = std::acos(cosAngle);
    const float length = Lerp(la, lb, t);
    if (angle < kEpsilon) return ua * length;
    Vector3 axis = glm::cross(ua, ub);
    // Equal directions have returned already, so a vanishing cross product means opposite ones.
    // From (1,0,0) to (-1,0,0) the axis becomes (0,0,1), and t = 0.5 passes through (0,1,0).
    if (glm::dot(axis, axis) < kEpsilon * kEpsilon) axis = AnyPerpendicular(ua);
    return glm::angleAxis(angle * t, glm::normalize(axis)) * ua * length;
}

Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) {
    t = Clamp01(t);
    if (t == 0.0f) return a;
    if (t == 1.0f) return b;
    return glm::normalize(glm::slerp(a, b, t));
}

float Angle(const Vector3& from, const Vector3& to) {
    // The squared lengths are multiplied in double, as their product can leave the range of float;
    // one root then covers both lengths.
    const double denom = std::sqrt(static_cast<double>(glm::dot(from, from)) * glm::dot(to, to));
    if (denom < 1e-15) return 0.0f;
    const double c = std::clamp(static_cast<double>(glm::dot(from, to)) / denom, -1.0, 1.0);
    return static_cast<float>(std::acos(c) * 57.29577951308232);
}

float Distance(const Vector3& a, const Vector3& b) {
    return glm::length(a - b);
}
float Magnitude(const Vector3& v) {
    return glm::length(v);
}
float SqrMagnitude(const Vector3& v) {
    return glm::dot(v, v);
}

Vector3 Normalize(const Vector3& v) {
    const float len = glm::length(v);
    return len > 1e-5f ? v / len : Vec3::Zero;
}

float Dot(const Vector3& a, const Vector3& b) {
    return glm::dot(a, b);
}
Vector3 Cross(const Vector3& a, const Vector3& b) {
    return glm::cross(a, b);
}

Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDelta) {
    const Vector3 d = target - current;
    const float len = glm::length(d);
    // Returning the target itself avoids overshoot and rounding drift: with maxDelta 3, a distance
    // of 10 shrinks to 7, while a distance of 2 ends exactly on the target. The zero test matters
    // for a negative maxDelta, which would otherwise divide by zero.
    if (len <= maxDelta || len == 0.0f) return target;
    return current + d / len * maxDelta;
}

Quaternion AngleAxis(float degrees, const Vector3& axis) {
    const Vector3 n = Normalize(axis);
    if (n == Vec3::Zero) return QuaternionIdentity;
    return glm::angleAxis(degrees * kDegToRad, n);
}

Quaternion Euler(float x, float y, float z) {
    // Applied to a vector: z first, then x, then y.
    return glm::angleAxis(y * kDegToRad, Vec3::Up) * glm::angleAxis(x * kDegToRad, Vec3::Right) *
           glm::angleAxis(z * kDegToRad, Vec3::Forward);
}

Quaternion Euler(const Vector3& degrees) {
    return Euler(degrees.x, degrees.y, degrees.z);
}

Vector3 EulerAngles(const Quaternion& q) {
    const Quaternion n = glm::normalize(q);
    const Vector3 fwd = n * Vec3::Forward;
    const Vector3 right = n * Vec3::Right;
    const Vector3 up = n * Vec3::Up;
    // The forward axis has y = -sin(pitch), hence the sign; the clamp keeps asin in its domain.
    const float sinPitch = std::clamp(-fwd.y, -1.0f, 1.0f);
    float pitch = std::asin(sinPitch);
    float yaw = 0.0f;
    float roll = 0.0f;
    if (std::abs(sinPitch) < 0.9999f) {
        yaw = std::atan2(fwd.x, fwd.z);
        // right.y and up.y both carry the factor cos(pitch), which is positive here and cancels in
        // atan2. Near the poles it approaches zero and the quotient loses its meaning.
        roll = std::atan2(right.y, up.y);
    } else {
        // Looking straight up or down: yaw and roll turn about the same axis; keep roll 0.
        pitch = sinPitch > 0.0f ? 1.5707963267948966f : -1.5707963267948966f;
        // With roll 0 the right axis is (cos yaw, 0, -sin yaw), whatever the pitch.
        yaw = std::atan2(-right.z, right.x);
    }
    return {Wrap360(pitch * kRadToDeg), Wrap360(yaw * kRadToDeg), Wrap360(roll * kRadToDeg)};
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
    const Vector3 z = Normalize(forward);
    if (z == Vec3::Zero) return QuaternionIdentity;
    Vector3 x = glm::cross(up, z);
    if (glm::dot(x, x) < kEpsilon * kEpsilon) x = glm::cross(AnyPerpendicular(z), z);
    // up need not be perpendicular to z, so the cross product is shorter than 1. y below needs no
    // such step, being the product of two perpendicular unit vectors.
    x = glm::normalize(x);
    const Vector3 y = glm::cross(z, x);
    glm::mat3 m(x, y, z);  // columns
    return glm::normalize(glm::quat_cast(m));
}

Quaternion Inverse(const Quaternion& q) {
    return glm::inverse(q);
}

float Angle(const Quaternion& a, const Quaternion& b) {
    // q and -q are the same rotation, so the sign is dropped. The dot product is the cosine of
    // half the angle, which explains the factor 2 below.
    const float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
    return d > 1.0f - 1e-6f ? 0.0f : 2.0f * std::acos(d) * kRadToDeg;
}

float Repeat(float t, float length) {
    if (length == 0.0f) return 0.0f;
    // floor rounds down for negative t too: Repeat(-30, 360) is -30 + 360 = 330. The clamp catches
    // rounding at both ends.
    return std::clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float DeltaAngle(float current, float target) {
    // Takes the shorter way round, in (-180,180]: from 350 to 10 the wrapped difference is 20,
    // from 10 to 350 it is 340 and becomes -20.
    float d = Repeat(target - current, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return d;
}

}  // namespace engine

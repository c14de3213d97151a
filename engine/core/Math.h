#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

// Vector and rotation arithmetic of the engine.
//
// Coordinates are left-handed with y up and z forward. Euler angles are in
// degrees and apply z first, then x, then y (roll, pitch, yaw): yaw 0 faces
// +z, yaw 90 faces +x, pitch 90 faces -y (down).
namespace engine {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;

// RGBA with float channels in [0,1]; default is opaque white.
struct Color {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    friend bool operator==(const Color&, const Color&) = default;
};

namespace Vec3 {
inline constexpr Vector3 Zero{0.0f, 0.0f, 0.0f};
inline constexpr Vector3 One{1.0f, 1.0f, 1.0f};
inline constexpr Vector3 Up{0.0f, 1.0f, 0.0f};
inline constexpr Vector3 Down{0.0f, -1.0f, 0.0f};
inline constexpr Vector3 Forward{0.0f, 0.0f, 1.0f};
inline constexpr Vector3 Back{0.0f, 0.0f, -1.0f};
inline constexpr Vector3 Right{1.0f, 0.0f, 0.0f};
inline constexpr Vector3 Left{-1.0f, 0.0f, 0.0f};
}  // namespace Vec3

inline const Quaternion QuaternionIdentity{1.0f, 0.0f, 0.0f, 0.0f};

float Clamp01(float t);

// t is clamped to [0,1]; t == 1 yields exactly b, t == 0 exactly a.
float Lerp(float a, float b, float t);
Vector3 Lerp(const Vector3& a, const Vector3& b, float t);
Color Lerp(const Color& a, const Color& b, float t);

// Points as vectors from the origin: the direction turns by t of the angle,
// the length is lerped. A zero-length input falls back to a plain lerp;
// opposite directions turn about an axis perpendicular to a.
Vector3 Slerp(const Vector3& a, const Vector3& b, float t);
// Shortest-path spherical interpolation of rotations, t clamped.
Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);

// Unsigned angle in degrees in [0,180]; 0 when either vector is (near) zero.
float Angle(const Vector3& from, const Vector3& to);
float Distance(const Vector3& a, const Vector3& b);
float Magnitude(const Vector3& v);
float SqrMagnitude(const Vector3& v);
// Zero (or near-zero) vectors normalise to zero instead of NaN.
Vector3 Normalize(const Vector3& v);
float Dot(const Vector3& a, const Vector3& b);
Vector3 Cross(const Vector3& a, const Vector3& b);
Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDelta);

// Rotation from Euler angles in degrees (see the convention above).
Quaternion Euler(float x, float y, float z);
Quaternion Euler(const Vector3& degrees);
// Euler angles in degrees, each in [0,360), such that Euler(EulerAngles(q)) == q.
Vector3 EulerAngles(const Quaternion& q);
Quaternion AngleAxis(float degrees, const Vector3& axis);
// Rotation whose +z is forward and whose +y lies in the plane of forward and up.
// Identity for a zero forward; an up parallel to forward picks another up.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vec3::Up);
Quaternion Inverse(const Quaternion& q);
// Angle in degrees between two rotations.
float Angle(const Quaternion& a, const Quaternion& b);

float DeltaAngle(float current, float target);
float Repeat(float t, float length);

}  // namespace engine

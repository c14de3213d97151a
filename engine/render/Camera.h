#pragma once

#include <glm/mat4x4.hpp>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

// A view into the world, looking along its object's +z with +y up. Screen
// points are in pixels from the lower-left corner of the Screen, with z the
// distance in front of the camera along its view axis.
class Camera final : public Component {
  public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    bool orthographic = false;
    float orthographicSize = 5.0f;  // half the view height, world units
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1.0f};

    // The live camera on an active object tagged "MainCamera"; failing that,
    // the first live camera; null when there is none.
    static Camera* main();

    float aspect() const;  // Screen width / height

    // Points behind the camera come out mirrored, as the familiar projection
    // does; callers check z > 0. A point in the camera's own plane (z = 0) is
    // projected from a hair in front instead of dividing by zero.
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Vector3 WorldToViewportPoint(const Vector3& world) const;  // 0..1 across the view
    // The world point at the screen point's pixel position, z units ahead.
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;

    // For drawing: left-handed view and clip-space (-1..1 depth) matrices.
    glm::mat4 worldToCameraMatrix() const;
    glm::mat4 projectionMatrix() const;

    void OnEnable() override;
    void OnDisable() override;

    // Makes "Camera" known to layouts.
    static void Register();

  private:
    Vector2 HalfView(float depth) const;  // half the view's width and height at that depth
};

}  // namespace engine

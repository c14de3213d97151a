/*
 * Converts points between world, viewport and screen, builds the drawing matrices and tracks the
 * enabled cameras. OnEnable and OnDisable maintain the list that main searches. HalfView gives the
 * view's extent at a depth; the conversions in both directions scale by it and take pixel sizes
 * from Screen. The object's rotation and position are used but not its scale.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Screen.h"

namespace engine {
namespace {

constexpr float kMinDepth = 1e-5f;

// Live cameras, oldest first: main() is asked every physics step by every
// head-top bar, so it must not walk the scene.
std::vector<Camera*>& LiveCameras() {
    static std::vector<Camera*> cameras;
    return cameras;
}

}  // namespace

Camera* Camera::main() {
    Camera* first = nullptr;
    for (Camera* c : LiveCameras()) {
        // A tagged camera wins wherever it stands in the list; first is only the fallback.
        if (c->CompareTag("MainCamera")) return c;
        if (first == nullptr) first = c;
    }
    return first;
}

void Camera::OnEnable() {
    auto& live = LiveCameras();
    // Inserted before the first higher instance ID, so the order does not depend on when cameras
    // were enabled: 7 joining 3 and 9 lands between them.
    const auto at = std::find_if(live.begin(), live.end(),
                                 [&](const Camera* c) { return c->GetInstanceID() > GetInstanceID(); });
    live.insert(at, this);
}

void Camera::OnDisable() {
    std::erase(LiveCameras(), this);
}

float Camera::aspect() const {
    return static_cast<float>(Screen::width()) / static_cast<float>(Screen::height());
}

Vector2 Camera::HalfView(float depth) const {
    if (orthographic) return {orthographicSize * aspect(), orthographicSize};
    // Half the angle gives half the height: 60 degrees at depth 10 is tan(30°) * 10, about 5.77,
    // and 16:9 makes the half width about 10.26.
    const float h = std::tan(glm::radians(fieldOfView) * 0.5f) * depth;
    return {h * aspect(), h};
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    const Transform& t = transform();
    const Vector3 v = Inverse(t.rotation()) * (world - t.position());
    float depth = v.z;
    // Values just behind the plane also become +kMinDepth, but the returned z stays the true one,
    // so callers can still test it.
    if (std::abs(depth) < kMinDepth) depth = kMinDepth;
    const Vector2 half = HalfView(orthographic ? 1.0f : depth);
    // A zero-sized view (field of view 0) puts everything at the centre.
    const float x = half.x != 0.0f ? v.x / half.x : 0.0f;
    const float y = half.y != 0.0f ? v.y / half.y : 0.0f;
    return {x * 0.5f + 0.5f, y * 0.5f + 0.5f, v.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    const Vector3 vp = WorldToViewportPoint(world);
    return {vp.x * static_cast<float>(Screen::width()), vp.y * static_cast<float>(Screen::height()), vp.z};
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    // Pixels to -1..1: at width 1280, x = 960 gives 0.5.
    const float x = screen.x / static_cast<float>(Screen::width()) * 2.0f - 1.0f;
    const float y = screen.y / static_cast<float>(Screen::height()) * 2.0f - 1.0f;
    const Vector2 half = HalfView(screen.z);
    const Transform& t = transform();
    return t.position() + t.rotation() * Vector3(x * half.x, y * half.y, screen.z);
}

glm::mat4 Camera::worldToCameraMatrix() const {
    const Transform& t = transform();
    const glm::mat4 placed = glm::translate(glm::mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
    return glm::inverse(placed);
}

glm::mat4 Camera::projectionMatrix() const {
    if (orthographic) {
        // Same extents as HalfView, so drawing and the point conversions agree.
        const float w = orthographicSize * aspect();
        return glm::orthoLH_NO(-w, w, -orthographicSize, orthographicSize, nearClipPlane, farClipPlane);
    }
    return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect(), nearClipPlane, farClipPlane);
}

void Camera::Register() {
    // A setting added to the class stays unbound until it gets a line here.
    ComponentRegistry::Register<Camera>("Camera", [](FieldBinder<Camera>& b) {
        b.Field("fieldOfView", &Camera::fieldOfView)
            .Field("nearClipPlane", &Camera::nearClipPlane)
            .Field("farClipPlane", &Camera::farClipPlane)
            .Field("orthographic", &Camera::orthographic)
            .Field("orthographicSize", &Camera::orthographicSize)
            .Field("backgroundColor", &Camera::backgroundColor);
    });
}

}  // namespace engine

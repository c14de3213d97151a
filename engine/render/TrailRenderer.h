#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Renderer.h"

namespace engine {

// A ribbon behind a moving object: a point is kept each frame the object
// has moved at least minVertexDistance, and points older than `time`
// seconds fall away. Hiding the object (or disabling the trail) clears it.
class TrailRenderer final : public Renderer {
  public:
    struct Point {
        Vector3 position{0.0f};
        double time = 0.0;
    };

    float time = 0.5f;
    float startWidth = 1.0f;
    float endWidth = 0.0f;
    Color startColor;
    Color endColor{1.0f, 1.0f, 1.0f, 0.0f};
    float minVertexDistance = 0.1f;
    bool emitting = true;

    const std::vector<Point>& points() const { return points_; }
    int positionCount() const { return static_cast<int>(points_.size()); }
    void Clear() { points_.clear(); }

    void LateUpdate() override;
    void OnDisable() override;

    // Makes "TrailRenderer" known to layouts: "time", "width" (both ends),
    // "startWidth", "endWidth", "color" (both ends), "startColor",
    // "endColor", "minVertexDistance", "emitting".
    static void Register();

  private:
    std::vector<Point> points_;
};

}  // namespace engine

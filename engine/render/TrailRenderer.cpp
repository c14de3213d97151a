/*
 * Keeps a trail of recent positions and registers its fields for layouts. LateUpdate drops expired
 * points, then appends the current position if the object has moved far enough, so points_ stays
 * ordered oldest first.
 */
#include "engine/render/TrailRenderer.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {

void TrailRenderer::LateUpdate() {
    const double now = Time::timeAsDouble();
    // Expiry comes before the emitting check, so a trail that stopped emitting still fades out.
    std::erase_if(points_, [&](const Point& p) { return now - p.time > static_cast<double>(time); });
    if (!emitting) return;
    const Vector3 at = transform().position();
    // Distance is taken from the last kept point, not the last frame, so slow movement adds up:
    // with a minimum of 0.1 and 0.06 per frame along a line, every second frame adds a point.
    if (points_.empty() || Distance(points_.back().position, at) >= minVertexDistance) {
        points_.push_back({at, now});
    }
}

void TrailRenderer::OnDisable() {
    Clear();
}

void TrailRenderer::Register() {
    ComponentRegistry::Register<TrailRenderer>("TrailRenderer", [](FieldBinder<TrailRenderer>& b) {
        b.Field("time", &TrailRenderer::time)
            .Field("startWidth", &TrailRenderer::startWidth)
            .Field("endWidth", &TrailRenderer::endWidth)
            .Field("startColor", &TrailRenderer::startColor)
            .Field("endColor", &TrailRenderer::endColor)
            .Field("minVertexDistance", &TrailRenderer::minVertexDistance)
            .Field("emitting", &TrailRenderer::emitting)
            .Custom("width", [](TrailRenderer& t, const nlohmann::json& j,
                                const RefResolver&) { t.startWidth = t.endWidth = detail::ReadFloat(j); })
            .Custom("color", [](TrailRenderer& t, const nlohmann::json& j, const RefResolver&) {
                t.startColor = t.endColor = detail::ReadColor(j);
            });
    });
}

}  // namespace engine

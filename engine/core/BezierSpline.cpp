/*
 * Evaluates a chain of cubic curves. A query in t is first turned into a segment and a local
 * parameter s, then the four control points of that segment are gathered and weighted. World-space
 * results are the local ones passed through the object's transform, so moving the object needs no
 * update of the knots.
 */
#include "engine/core/BezierSpline.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Transform.h"

namespace engine {
namespace {

// The array form leaves both handles zero; in the object form position is required and each handle
// is optional.
BezierKnot ReadKnot(const nlohmann::json& j) {
    BezierKnot k;
    if (j.is_array()) {
        k.position = detail::ReadVector3(j);
        return k;
    }
    if (!j.is_object()) detail::BadField("a knot", j);
    k.position = detail::ReadVector3(j.at("position"));
    if (j.contains("handleIn")) k.handleIn = detail::ReadVector3(j["handleIn"]);
    if (j.contains("handleOut")) k.handleOut = detail::ReadVector3(j["handleOut"]);
    return k;
}

}  // namespace

// Three knots give 2 segments when open and 3 when looped. A single looped knot gives one segment
// from the knot back to itself.
int BezierSpline::segmentCount() const {
    const int n = static_cast<int>(knots_.size());
    if (n < 2) return loop_ && n == 1 ? 1 : 0;
    return loop_ ? n : n - 1;
}

bool BezierSpline::Locate(float t, int& segment, float& s) const {
    const int n = segmentCount();
    if (n == 0) return false;
    t = std::isnan(t) ? 0.0f : Clamp01(t);
    const float u = t * static_cast<float>(n);
    // At t = 1 the floor would name a segment past the end. With 3 segments, t = 0.5 gives u =
    // 1.5, so segment 1 and s = 0.5; t = 1 gives u = 3, held to segment 2 with s = 1.
    segment = std::min(static_cast<int>(std::floor(u)), n - 1);
    s = u - static_cast<float>(segment);
    return true;
}

void BezierSpline::Controls(int segment, Vector3 (&p)[4]) const {
    const BezierKnot& a = knots_[static_cast<std::size_t>(segment)];
    // The remainder brings the last segment of a loop back to knot 0.
    const BezierKnot& b = knots_[static_cast<std::size_t>(segment + 1) % knots_.size()];
    p[0] = a.position;
    p[1] = a.position + a.handleOut;
    p[2] = b.position + b.handleIn;
    p[3] = b.position;
}

Vector3 BezierSpline::GetLocalPoint(float t) const {
    int i = 0;
    float s = 0.0f;
    if (!Locate(t, i, s)) return knots_.empty() ? Vector3(0.0f) : knots_.front().position;
    Vector3 p[4];
    Controls(i, p);
    // The ends are returned exactly, so a loop closes on its first knot.
    if (s == 0.0f) return p[0];
    if (s == 1.0f) return p[3];
    const float r = 1.0f - s;
    return r * r * r * p[0] + 3.0f * r * r * s * p[1] + 3.0f * r * s * s * p[2] + s * s * s * p[3];
}

Vector3 BezierSpline::GetLocalVelocity(float t) const {
    int i = 0;
    float s = 0.0f;
    if (!Locate(t, i, s)) return Vector3(0.0f);
    Vector3 p[4];
    Controls(i, p);
    const float r = 1.0f - s;
    const Vector3 d =
        3.0f * r * r * (p[1] - p[0]) + 6.0f * r * s * (p[2] - p[1]) + 3.0f * s * s * (p[3] - p[2]);
    // The sum above is the derivative by s. As s advances n times as fast as t over n segments,
    // the chain rule multiplies by n.
    return d * static_cast<float>(segmentCount());
}

Vector3 BezierSpline::GetPoint(float t) const {
    return transform().TransformPoint(GetLocalPoint(t));
}

Vector3 BezierSpline::GetVelocity(float t) const {
    const Vector3 p = GetLocalPoint(t);
    // Subtracting two transformed points cancels the object's position and keeps its rotation and
    // scale.
    return transform().TransformPoint(p + GetLocalVelocity(t)) - transform().TransformPoint(p);
}

Vector3 BezierSpline::GetDirection(float t) const {
    Vector3 v = GetVelocity(t);
    // The squared length is compared, so this catches speeds below about 1e-6.
    if (SqrMagnitude(v) < 1e-12f) {
        int i = 0;
        float s = 0.0f;
        if (!Locate(t, i, s)) return Vector3(0.0f);
        Vector3 p[4];
        Controls(i, p);
        v = transform().TransformPoint(p[3]) - transform().TransformPoint(p[0]);
    }
    return Normalize(v);
}

void BezierSpline::Register() {
    ComponentRegistry::Register<BezierSpline>("BezierSpline", [](FieldBinder<BezierSpline>& b) {
        b.Field("loop", &BezierSpline::loop_)
            .Custom(
                "knots",
                [](BezierSpline& s, const nlohmann::json& j, const RefResolver&) {
                    if (!j.is_array()) detail::BadField("a list of knots", j);
                    // Knots are gathered aside, so an exception from a malformed one leaves the
                    // spline's present list untouched.
                    std::vector<BezierKnot> knots;
                    for (const auto& k : j) knots.push_back(ReadKnot(k));
                    s.knots_ = std::move(knots);
                },
                [](BezierSpline& dst, const BezierSpline& src, const CopyMap&) { dst.knots_ = src.knots_; });
    });
}

}  // namespace engine

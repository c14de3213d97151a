#include "engine/backends/sdl/FillGeometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace engine::sdl {

namespace {

constexpr float kTau = 2.0f * std::numbers::pi_v<float>;

// Where a ray from hub (inside or on the unit square) leaves the square.
Vector2 Exit(Vector2 hub, float angle) {
    const Vector2 d{std::cos(angle), std::sin(angle)};
    float t = 4.0f;
    for (int i = 0; i < 2; ++i) {
        if (std::abs(d[i]) < 1e-6f) continue;
        const float bound = d[i] > 0.0f ? 1.0f - hub[i] : -hub[i];
        t = std::min(t, bound / d[i]);
    }
    return glm::clamp(hub + d * std::max(t, 0.0f), Vector2(0.0f), Vector2(1.0f));
}

// Sweeps from start by sweep radians (negative: clockwise) about hub.
std::vector<Vector2> Sweep(Vector2 hub, float start, float sweep) {
    std::vector<Vector2> fan{hub, Exit(hub, start)};
    const std::array<Vector2, 4> corners{Vector2(0, 0), Vector2(1, 0), Vector2(1, 1), Vector2(0, 1)};
    struct Turn {
        float along;
        Vector2 p;
    };
    std::vector<Turn> turns;
    for (const Vector2 c : corners) {
        const Vector2 off = c - hub;
        if (glm::length(off) < 1e-6f) continue;
        // How far along the sweep this corner lies, in [0, tau).
        float rel = std::atan2(off.y, off.x) - start;
        if (sweep < 0.0f) rel = -rel;
        rel = std::fmod(std::fmod(rel, kTau) + kTau, kTau);
        if (rel > 1e-5f && rel < std::abs(sweep) - 1e-5f) turns.push_back({rel, c});
    }
    std::sort(turns.begin(), turns.end(), [](const Turn& a, const Turn& b) { return a.along < b.along; });
    for (const Turn& t : turns) fan.push_back(t.p);
    fan.push_back(Exit(hub, start + sweep));
    return fan;
}

std::vector<Vector2> Quad(Vector2 lo, Vector2 hi) {
    return {lo, {hi.x, lo.y}, hi, {lo.x, hi.y}};
}

}  // namespace

std::vector<Vector2> FillGeometry::Fan(Image::FillMethod method, float amount, int origin, bool clockwise) {
    const float a = std::isfinite(amount) ? std::clamp(amount, 0.0f, 1.0f) : 0.0f;
    if (a <= 0.0f) return {};
    const float dir = clockwise ? -1.0f : 1.0f;
    const float quarter = kTau / 4.0f;
    switch (method) {
        case Image::FillMethod::Horizontal:
            return origin == 1 ? Quad({1.0f - a, 0.0f}, {1.0f, 1.0f}) : Quad({0.0f, 0.0f}, {a, 1.0f});
        case Image::FillMethod::Vertical:
            return origin == 1 ? Quad({0.0f, 1.0f - a}, {1.0f, 1.0f}) : Quad({0.0f, 0.0f}, {1.0f, a});
        case Image::FillMethod::Radial90: {
            // Hub at a corner: 0 lower-left, 1 upper-left, 2 upper-right, 3 lower-right.
            const std::array<Vector2, 4> hubs{Vector2(0, 0), Vector2(0, 1), Vector2(1, 1), Vector2(1, 0)};
            const int o = ((origin % 4) + 4) % 4;
            // The quadrant's edge the sweep starts from, so it turns into the square.
            const float first = quarter * static_cast<float>(o == 0 ? 0 : o == 1 ? 3 : o == 2 ? 2 : 1);
            const float start = clockwise ? first + quarter : first;
            return Sweep(hubs[static_cast<std::size_t>(o)], start, dir * a * quarter);
        }
        case Image::FillMethod::Radial180: {
            // Hub at an edge's middle: 0 bottom, 1 left, 2 top, 3 right.
            const std::array<Vector2, 4> hubs{Vector2(0.5f, 0), Vector2(0, 0.5f), Vector2(0.5f, 1),
                                              Vector2(1, 0.5f)};
            const int o = ((origin % 4) + 4) % 4;
            const std::array<float, 4> firsts{0.0f, 3.0f * quarter, 2.0f * quarter, quarter};
            const float first = firsts[static_cast<std::size_t>(o)];
            const float start = clockwise ? first + 2.0f * quarter : first;
            return Sweep(hubs[static_cast<std::size_t>(o)], start, dir * a * 2.0f * quarter);
        }
        case Image::FillMethod::Radial360:
        default: {
            // From the middle of the origin's edge: 0 bottom, 1 right, 2 top, 3 left.
            const std::array<float, 4> starts{3.0f * quarter, 0.0f, quarter, 2.0f * quarter};
            const float start = starts[static_cast<std::size_t>(((origin % 4) + 4) % 4)];
            return Sweep({0.5f, 0.5f}, start, dir * a * kTau);
        }
    }
}

}  // namespace engine::sdl

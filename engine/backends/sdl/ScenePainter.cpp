/*
 * Paints a frame with SDL's 2D renderer in layers: background, boxes, trails, then particles.
 * Nothing tests depth between layers, so the call order alone decides what covers what, and trails
 * and particles show even over nearer boxes. Boxes and trails take turns using vertices_ as their
 * buffer, so each must be drawn before the next refills it.
 */
#include "engine/backends/sdl/ScenePainter.h"

#include "engine/backends/sdl/ColorBytes.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/backends/sdl/BoxShading.h"

namespace engine::sdl {

namespace {

struct Projected {
    SDL_FPoint point;
    // Clip-space w, used to shrink ribbon widths with distance.
    float depth;
};

std::optional<Projected> Project(const glm::mat4& viewProjection, const Vector3& p, float w, float h) {
    const glm::vec4 c = viewProjection * glm::vec4(p, 1.0f);
    // At or behind the camera the division would blow up or mirror the point, so there is no
    // result.
    if (c.w <= 1e-4f) return std::nullopt;
    // Maps -1..1 to pixels and flips y: on an 800 by 600 surface, 0.5 on both axes gives (600,
    // 150).
    return Projected{{(c.x / c.w + 1.0f) * 0.5f * w, (1.0f - c.y / c.w) * 0.5f * h}, c.w};
}

}  // namespace

void ScenePainter::Draw(const RenderFrame& frame, int width, int height) {
    const SDL_Color bg = frame.hasCamera ? ColorBytes::ToSdl(frame.background) : SDL_Color{0, 0, 0, 255};
    SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, 255);
    SDL_RenderClear(renderer_);
    if (!frame.hasCamera) return;
    BoxShading::Build(frame, width, height, vertices_);
    if (!vertices_.empty()) {
        SDL_RenderGeometry(renderer_, nullptr, vertices_.data(), static_cast<int>(vertices_.size()), nullptr,
                           0);
    }
    DrawTrails(frame, width, height);
    DrawParticles(frame, width, height);
}

void ScenePainter::DrawTrails(const RenderFrame& frame, int width, int height) {
    const glm::mat4 vp = frame.projection * frame.view;
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    // Pixels per world unit at depth 1: how wide a ribbon looks.
    const float scale = frame.projection[1][1] * h * 0.5f;
    vertices_.clear();
    for (const RenderTrail& t : frame.trails) {
        const std::size_t n = t.points.size();
        // Written as i + 1 < n so empty and single-point trails are skipped, which also keeps n -
        // 1 below from being zero.
        for (std::size_t i = 0; i + 1 < n; ++i) {
            const auto a = Project(vp, t.points[i], w, h);
            const auto b = Project(vp, t.points[i + 1], w, h);
            // A segment with one end behind the camera is dropped whole, not cut.
            if (!a || !b) continue;
            // Runs from 0 at the oldest point to 1 at the newest: with 5 points and i = 1, ta is
            // 0.25 and tb 0.5.
            const float ta = static_cast<float>(i) / static_cast<float>(n - 1);
            const float tb = static_cast<float>(i + 1) / static_cast<float>(n - 1);
            // Points are oldest first; the newest end has startWidth and startColor.
            const float wa =
                std::max(1.0f, (t.endWidth + (t.startWidth - t.endWidth) * ta) * scale / a->depth * 0.5f);
            // Both are half widths with a floor of 1 pixel, so distant ribbons stay visible: width
            // 0.2, scale 600 and depth 10 give 6.
            const float wb =
                std::max(1.0f, (t.endWidth + (t.startWidth - t.endWidth) * tb) * scale / b->depth * 0.5f);
            const SDL_Color ca = ColorBytes::ToSdl(Lerp(t.endColor, t.startColor, ta));
            const SDL_Color cb = ColorBytes::ToSdl(Lerp(t.endColor, t.startColor, tb));
            float dx = b->point.x - a->point.x;
            float dy = b->point.y - a->point.y;
            const float len = std::hypot(dx, dy);
            // Ends that meet on screen have no direction, and normalising would divide by about
            // zero.
            if (len < 1e-3f) continue;
            dx /= len;
            dy /= len;
            // (-dy, dx) is perpendicular to the segment. For one running right with wa = 6, a0
            // lies 6 pixels below the point and a1 6 above.
            const SDL_FPoint a0{a->point.x - dy * wa, a->point.y + dx * wa};
            const SDL_FPoint a1{a->point.x + dy * wa, a->point.y - dx * wa};
            const SDL_FPoint b0{b->point.x - dy * wb, b->point.y + dx * wb};
            const SDL_FPoint b1{b->point.x + dy * wb, b->point.y - dx * wb};
            // Two triangles sharing the a0 to b1 diagonal fill the quad.
            for (const SDL_Vertex& v :
                 {SDL_Vertex{a0, ca, {}}, SDL_Vertex{a1, ca, {}}, SDL_Vertex{b1, cb, {}},
                  SDL_Vertex{a0, ca, {}}, SDL_Vertex{b1, cb, {}}, SDL_Vertex{b0, cb, {}}}) {
                vertices_.push_back(v);
            }
        }
    }
    if (!vertices_.empty()) {
        SDL_RenderGeometry(renderer_, nullptr, vertices_.data(), static_cast<int>(vertices_.size()), nullptr,
                           0);
    }
}

void ScenePainter::DrawParticles(const RenderFrame& frame, int width, int height) {
    const glm::mat4 vp = frame.projection * frame.view;
    std::vector<SDL_FRect> squares;
    for (const RenderParticles& ps : frame.particles) {
        for (const Vector3& p : ps.positions) {
            if (auto s = Project(vp, p, static_cast<float>(width), static_cast<float>(height))) {
                // Centred on the point and 4 pixels wide at every depth: (100, 50) starts at (98,
                // 48).
                squares.push_back({s->point.x - 2.0f, s->point.y - 2.0f, 4.0f, 4.0f});
            }
        }
    }
    if (squares.empty()) return;
    // One colour serves all the particle sets, so a single call can fill every square.
    SDL_SetRenderDrawColor(renderer_, 255, 230, 150, 255);
    SDL_RenderFillRectsF(renderer_, squares.data(), static_cast<int>(squares.size()));
}

}  // namespace engine::sdl

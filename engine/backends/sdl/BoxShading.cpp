#include "engine/backends/sdl/BoxShading.h"

#include "engine/backends/sdl/ColorBytes.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace engine::sdl {

namespace {

struct Face {
    float depth = 0.0f;
    std::array<SDL_FPoint, 4> points{};
    SDL_Color color{};
};

// Corner indices of each face, counter-clockwise seen from outside, and its normal.
constexpr std::array<std::array<int, 4>, 6> kFaces{{
    {1, 5, 7, 3},  // +x
    {4, 0, 2, 6},  // -x
    {2, 3, 7, 6},  // +y
    {4, 5, 1, 0},  // -y
    {5, 4, 6, 7},  // +z
    {0, 1, 3, 2},  // -z
}};
const std::array<Vector3, 6> kNormals{Vector3(1, 0, 0),  Vector3(-1, 0, 0), Vector3(0, 1, 0),
                                      Vector3(0, -1, 0), Vector3(0, 0, 1),  Vector3(0, 0, -1)};

}  // namespace

float BoxShading::Light(const Vector3& normal) {
    // Sun high above, a little from the south-west, so the sides of a box differ.
    static const Vector3 sun = Normalize(Vector3(0.35f, 1.0f, 0.55f));
    return 0.45f + 0.55f * std::max(0.0f, Dot(Normalize(normal), sun));
}

void BoxShading::Build(const RenderFrame& frame, int width, int height, std::vector<SDL_Vertex>& out) {
    out.clear();
    if (!frame.hasCamera) return;
    const glm::mat4 viewProjection = frame.projection * frame.view;
    const glm::mat4 cameraToWorld = glm::inverse(frame.view);
    const Vector3 eye(cameraToWorld[3]);
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);

    std::vector<Face> faces;
    faces.reserve(frame.boxes.size() * 3);
    for (const RenderBox& box : frame.boxes) {
        // A box scaled flat (props grow from nothing) has no faces to show, and
        // its normals would come out as NaN.
        const float volume = glm::determinant(glm::mat3(box.model)) * box.size.x * box.size.y * box.size.z;
        if (!std::isfinite(volume) || std::abs(volume) < 1e-9f) continue;
        std::array<Vector3, 8> world{};
        std::array<glm::vec4, 8> clip{};
        for (int i = 0; i < 8; ++i) {
            const Vector3 local((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f);
            world[i] = Vector3(box.model * glm::vec4(local * box.size, 1.0f));
            clip[i] = viewProjection * glm::vec4(world[i], 1.0f);
        }
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(box.model)));
        for (std::size_t f = 0; f < kFaces.size(); ++f) {
            const auto& idx = kFaces[f];
            const Vector3 normal = Normalize(normalMatrix * kNormals[f]);
            const Vector3 centre = (world[idx[0]] + world[idx[2]]) * 0.5f;
            if (Dot(normal, eye - centre) <= 0.0f) continue;  // faces away
            Face face;
            bool visible = true;
            for (int k = 0; k < 4; ++k) {
                const glm::vec4 c = clip[idx[k]];
                if (c.w <= 1e-4f) {
                    visible = false;
                    break;
                }
                face.points[k] = {(c.x / c.w + 1.0f) * 0.5f * w, (1.0f - c.y / c.w) * 0.5f * h};
                face.depth += c.w;
            }
            if (!visible) continue;
            const float light = Light(normal);
            face.color = {ColorBytes::Channel(box.color.r * light + box.emission.r),
                          ColorBytes::Channel(box.color.g * light + box.emission.g),
                          ColorBytes::Channel(box.color.b * light + box.emission.b),
                          ColorBytes::Channel(box.color.a)};
            faces.push_back(face);
        }
    }
    std::stable_sort(faces.begin(), faces.end(),
                     [](const Face& a, const Face& b) { return a.depth > b.depth; });
    out.reserve(faces.size() * 6);
    for (const Face& f : faces) {
        for (int k : {0, 1, 2, 0, 2, 3})
            out.push_back({f.points[static_cast<std::size_t>(k)], f.color, {0.0f, 0.0f}});
    }
}

}  // namespace engine::sdl

#include "engine/backends/sdl/BoxShading.h"

#include "engine/backends/sdl/ColorBytes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

namespace engine::sdl {

namespace {

struct Face {
    float depth = 0.0f;
    // A convex outline: the face's corners, cut where it reaches behind the near plane.
    std::array<SDL_FPoint, 8> points{};
    std::size_t count = 0;
    SDL_Color color{};
    std::size_t box = 0;
    Vector3 normal{0.0f};
    float plane = 0.0f;  // Dot(normal, p) for every point p of the face
    float area = 0.0f;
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

// How many of the largest faces are tried as separating planes each frame.
constexpr std::size_t kMaxPlanes = 16;

using Corners = std::array<Vector3, 8>;

// The part of a face (clip-space corners) in front of the near plane, as a
// convex outline of up to five points, so a ground reaching behind the
// camera still shows its visible part.
std::pair<std::array<glm::vec4, 8>, std::size_t> ClipNear(const std::array<glm::vec4, 4>& quad) {
    std::array<glm::vec4, 8> out{};
    std::size_t n = 0;
    // In front of the near plane: z >= -w (depth range -1..1).
    auto inside = [](const glm::vec4& c) { return c.z + c.w; };
    for (std::size_t i = 0; i < quad.size(); ++i) {
        const glm::vec4& a = quad[i];
        const glm::vec4& b = quad[(i + 1) % quad.size()];
        const float da = inside(a);
        const float db = inside(b);
        if (da >= 0.0f) out[n++] = a;
        if ((da >= 0.0f) != (db >= 0.0f)) out[n++] = a + (b - a) * (da / (da - db));
    }
    return {out, n};
}

// +1: the box lies on the camera's side of the plane (touching allowed), -1:
// behind it, 0: it reaches through. A box sunk into the plane by at most a
// quarter of its depth across it (a role settled a little into the ground)
// counts on the side of its bulk: only that sliver may show through.
int Side(const Corners& box, const Vector3& normal, float plane) {
    const float eps = 1e-3f * (1.0f + std::abs(plane));
    float lo = std::numeric_limits<float>::max();
    float hi = std::numeric_limits<float>::lowest();
    for (const Vector3& c : box) {
        const float d = Dot(normal, c) - plane;
        lo = std::min(lo, d);
        hi = std::max(hi, d);
    }
    const float slack = eps + 0.25f * (hi - lo);
    if (lo >= -eps || (lo >= -slack && hi > 0.0f)) return 1;
    if (hi <= eps || (hi <= slack && lo < 0.0f)) return -1;
    return 0;
}

// Painter's order that holds whatever the faces' sizes: a large face whose
// plane no other box reaches through is drawn after every box behind that
// plane and before every box in front of it (nothing behind a plane can cover
// what is in front of it). Boxes on the same sides of all such planes form a
// group, drawn far to near by depth. Empty when the planes give no order (a
// cycle); the caller then sorts by depth alone.
std::vector<std::size_t> LayeredOrder(const std::vector<Face>& faces, const std::vector<Corners>& boxes) {
    std::vector<std::size_t> bySize(faces.size());
    for (std::size_t i = 0; i < faces.size(); ++i) bySize[i] = i;
    const std::size_t tried = std::min(kMaxPlanes, faces.size());
    std::partial_sort(bySize.begin(), bySize.begin() + static_cast<std::ptrdiff_t>(tried), bySize.end(),
                      [&](std::size_t a, std::size_t b) { return faces[a].area > faces[b].area; });

    // The separating faces, and each box's sides to them (bit k: in front of plane k).
    std::vector<std::size_t> planes;
    std::vector<std::uint32_t> front(boxes.size(), 0);
    for (std::size_t t = 0; t < tried; ++t) {
        const Face& f = faces[bySize[t]];
        std::vector<int> sides(boxes.size(), -1);  // a box lies behind its own faces
        bool separates = true;
        for (std::size_t b = 0; b < boxes.size() && separates; ++b) {
            if (b == f.box) continue;
            sides[b] = Side(boxes[b], f.normal, f.plane);
            separates = sides[b] != 0;
        }
        if (!separates) continue;
        const std::uint32_t bit = 1u << planes.size();
        for (std::size_t b = 0; b < boxes.size(); ++b) {
            if (sides[b] > 0) front[b] |= bit;
        }
        planes.push_back(bySize[t]);
    }
    if (planes.empty()) return {};

    // Nodes: the plane faces first, then one group per set of sides.
    std::vector<bool> isPlane(faces.size(), false);
    for (std::size_t p : planes) isPlane[p] = true;
    std::vector<std::uint32_t> groupKeys;
    std::vector<std::vector<std::size_t>> groupFaces;
    for (std::size_t i = 0; i < faces.size(); ++i) {
        if (isPlane[i]) continue;
        const std::uint32_t key = front[faces[i].box];
        const auto it = std::find(groupKeys.begin(), groupKeys.end(), key);
        if (it == groupKeys.end()) {
            groupKeys.push_back(key);
            groupFaces.push_back({i});
        } else {
            groupFaces[static_cast<std::size_t>(it - groupKeys.begin())].push_back(i);
        }
    }
    const std::size_t np = planes.size();
    const std::size_t n = np + groupKeys.size();
    std::vector<std::vector<std::size_t>> after(n);  // after[a]: nodes drawn after a
    std::vector<int> before(n, 0);
    auto edge = [&](std::size_t a, std::size_t b) {
        after[a].push_back(b);
        ++before[b];
    };
    for (std::size_t k = 0; k < np; ++k) {
        const std::uint32_t bit = 1u << k;
        for (std::size_t g = 0; g < groupKeys.size(); ++g) {
            if (groupKeys[g] & bit) {
                edge(k, np + g);
            } else {
                edge(np + g, k);
            }
        }
        for (std::size_t j = 0; j < np; ++j) {
            // Faces of one box never overlap on the screen.
            if (j == k || faces[planes[j]].box == faces[planes[k]].box) continue;
            if (front[faces[planes[j]].box] & bit) edge(k, j);
        }
    }
    std::vector<float> nodeDepth(n, 0.0f);
    for (std::size_t k = 0; k < np; ++k) nodeDepth[k] = faces[planes[k]].depth;
    for (std::size_t g = 0; g < groupFaces.size(); ++g) {
        for (std::size_t i : groupFaces[g]) nodeDepth[np + g] = std::max(nodeDepth[np + g], faces[i].depth);
    }

    std::vector<std::size_t> order;
    order.reserve(faces.size());
    std::vector<std::size_t> ready;
    for (std::size_t i = 0; i < n; ++i) {
        if (before[i] == 0) ready.push_back(i);
    }
    std::size_t done = 0;
    while (!ready.empty()) {
        // Of the nodes free to go, the farthest first.
        const auto pick = std::max_element(ready.begin(), ready.end(), [&](std::size_t a, std::size_t b) {
            return nodeDepth[a] < nodeDepth[b];
        });
        const std::size_t node = *pick;
        ready.erase(pick);
        ++done;
        if (node < np) {
            order.push_back(planes[node]);
        } else {
            std::vector<std::size_t>& group = groupFaces[node - np];
            std::stable_sort(group.begin(), group.end(),
                             [&](std::size_t a, std::size_t b) { return faces[a].depth > faces[b].depth; });
            order.insert(order.end(), group.begin(), group.end());
        }
        for (std::size_t next : after[node]) {
            if (--before[next] == 0) ready.push_back(next);
        }
    }
    if (done != n) return {};
    return order;
}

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
    std::vector<Corners> corners;
    faces.reserve(frame.boxes.size() * 3);
    corners.reserve(frame.boxes.size());
    for (const RenderBox& box : frame.boxes) {
        // A box scaled flat (props grow from nothing) has no faces to show, and
        // its normals would come out as NaN.
        const float volume = glm::determinant(glm::mat3(box.model)) * box.size.x * box.size.y * box.size.z;
        if (!std::isfinite(volume) || std::abs(volume) < 1e-9f) continue;
        Corners world{};
        std::array<glm::vec4, 8> clip{};
        for (int i = 0; i < 8; ++i) {
            const Vector3 local((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f);
            world[i] = Vector3(box.model * glm::vec4(local * box.size, 1.0f));
            clip[i] = viewProjection * glm::vec4(world[i], 1.0f);
        }
        const std::size_t boxIndex = corners.size();
        corners.push_back(world);
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(box.model)));
        for (std::size_t f = 0; f < kFaces.size(); ++f) {
            const auto& idx = kFaces[f];
            const Vector3 normal = Normalize(normalMatrix * kNormals[f]);
            const Vector3 centre = (world[idx[0]] + world[idx[2]]) * 0.5f;
            if (Dot(normal, eye - centre) <= 0.0f) continue;  // faces away
            std::array<glm::vec4, 4> quad{};
            for (std::size_t k = 0; k < 4; ++k) quad[k] = clip[static_cast<std::size_t>(idx[k])];
            const auto [outline, count] = ClipNear(quad);
            if (count < 3) continue;
            Face face;
            face.count = count;
            float left = w, right = 0.0f, top = h, bottom = 0.0f;
            for (std::size_t k = 0; k < count; ++k) {
                const glm::vec4 c = outline[k];
                const SDL_FPoint p{(c.x / c.w + 1.0f) * 0.5f * w, (1.0f - c.y / c.w) * 0.5f * h};
                face.points[k] = p;
                face.depth += c.w;
                left = std::min(left, p.x);
                right = std::max(right, p.x);
                top = std::min(top, p.y);
                bottom = std::max(bottom, p.y);
            }
            face.depth = face.depth / static_cast<float>(count) * 4.0f;
            // Off the screen: nothing to draw, nor to order.
            if (right < 0.0f || left > w || bottom < 0.0f || top > h) continue;
            const float light = Light(normal);
            face.color = {ColorBytes::Channel(box.color.r * light + box.emission.r),
                          ColorBytes::Channel(box.color.g * light + box.emission.g),
                          ColorBytes::Channel(box.color.b * light + box.emission.b),
                          ColorBytes::Channel(box.color.a)};
            face.box = boxIndex;
            face.normal = normal;
            face.plane = Dot(normal, centre);
            face.area = glm::length(glm::cross(world[idx[1]] - world[idx[0]], world[idx[3]] - world[idx[0]]));
            faces.push_back(face);
        }
        // A box with nothing on the screen takes no part in the order.
        if (faces.empty() || faces.back().box != boxIndex) corners.pop_back();
    }
    std::vector<std::size_t> order = LayeredOrder(faces, corners);
    if (order.empty()) {
        order.resize(faces.size());
        for (std::size_t i = 0; i < faces.size(); ++i) order[i] = i;
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t b) { return faces[a].depth > faces[b].depth; });
    }
    out.reserve(faces.size() * 6);
    for (std::size_t i : order) {
        const Face& f = faces[i];
        for (std::size_t k = 1; k + 1 < f.count; ++k) {
            for (std::size_t v : {std::size_t{0}, k, k + 1})
                out.push_back({f.points[v], f.color, {0.0f, 0.0f}});
        }
    }
}

}  // namespace engine::sdl

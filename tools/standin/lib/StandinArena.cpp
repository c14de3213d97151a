/*
 * Works out where items can be placed on a match map, seen from above as flat rectangles.
 * FromLayout walks the layout's JSON objects, turns static box colliders into walls, sets the
 * extent around them and keeps the prop points that IsClear accepts. IsClear and FreePoint read
 * that extent and those walls, so both must be set before either is called. Without usable walls
 * the arena stays an open square with no prop points.
 */
#include "tools/standin/lib/StandinArena.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iostream>
#include <nlohmann/json.hpp>

#include "tools/standin/lib/StandinMarkers.h"
#include "tools/standin/lib/StandinMatch.h"

namespace {

using Json = nlohmann::json;

constexpr float kOpenHalf = 90.0f;

constexpr auto Triple = &StandinMarkers::Triple;

// A string field or "" (looked up by hand: the library's value() trips a false warning here).
std::string Text(const Json& object, const char* key) {
    const auto found = object.find(key);
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string{};
}

bool IsTurned(const Json& object) {
    const auto r = Triple(object, "rotation", 0.0f);
    return r[0] != 0.0f || r[1] != 0.0f || r[2] != 0.0f;
}

// Walks the layout with each object's world position and scale (the parents'
// own rotations are not applied: the match layouts turn no walls).
void Collect(const Json& object, std::array<float, 3> origin, std::array<float, 3> scale,
             std::vector<StandinArena::Box>& out) {
    if (!object.is_object()) return;
    const auto local = Triple(object, "position", 0.0f);
    const auto own = Triple(object, "scale", 1.0f);
    for (std::size_t i = 0; i < 3; ++i) {
        // The offset uses the parents' scale, so it must be added before this object's own scale
        // is multiplied in: position 10 under scale 2 adds 20, and an own scale of 3 then makes
        // the scale 6 for its colliders and children.
        origin[i] += local[i] * scale[i];
        scale[i] *= own[i];
    }
    const bool isStatic = Text(object, "layer") == "Static";
    const auto components = object.find("components");
    if (isStatic && components != object.end() && components->is_array()) {
        for (const Json& c : *components) {
            if (!c.is_object() || Text(c, "type") != "BoxCollider") continue;
            const auto size = Triple(c, "size", 1.0f);
            const auto center = Triple(c, "center", 0.0f);
            // A negative scale would swap the box's minimum and maximum, so the half sizes are
            // made positive.
            float halfX = std::abs(size[0] * scale[0]) * 0.5f;
            // The layout's third axis becomes the arena's y; the second, index 1, is left out.
            float halfY = std::abs(size[2] * scale[2]) * 0.5f;
            // Half sizes 3 and 4 both become 5, the half diagonal.
            if (IsTurned(object)) halfX = halfY = std::hypot(halfX, halfY);  // any turn fits in here
            const float x = origin[0] + center[0] * scale[0];
            const float y = origin[2] + center[2] * scale[2];
            out.push_back({x - halfX, y - halfY, x + halfX, y + halfY});
        }
    }
    const auto children = object.find("children");
    if (children == object.end() || !children->is_array()) return;
    // Children are walked even if this object is not static; origin and scale are copies, so
    // siblings do not affect each other.
    for (const Json& child : *children) Collect(child, origin, scale, out);
}

// Distance from a point to the box, 0 inside or on its edge. For a box from 0 to 10 on both axes,
// the point (13, 14) gives 3 and 4, so 5.
float Gap(const StandinArena::Box& box, float x, float y) {
    const float dx = std::max({box.minX - x, 0.0f, x - box.maxX});
    const float dy = std::max({box.minY - y, 0.0f, y - box.maxY});
    return std::hypot(dx, dy);
}

// Where the players stand when a match begins (the first eight seats).
StandinArena::Box StartArea() {
    // Starts inside out, so the first spawn point sets all four sides.
    StandinArena::Box area{1e9f, 1e9f, -1e9f, -1e9f};
    for (std::int32_t id = 1; id <= 8; ++id) {
        const protoPB::Vector at = StandinMatch::SpawnPoint(id);
        area = {std::min(area.minX, at.x()), std::min(area.minY, at.y()), std::max(area.maxX, at.x()),
                std::max(area.maxY, at.y())};
    }
    return area;
}

}  // namespace

StandinArena::StandinArena() : extent_{-kOpenHalf, -kOpenHalf, kOpenHalf, kOpenHalf} {}

StandinArena StandinArena::FromLayout(std::string_view json, std::string_view name) {
    StandinArena arena;
    // With exceptions off, broken JSON gives a discarded value that is not an object, so it ends
    // on the open-square path.
    const Json layout = Json::parse(json, nullptr, false);
    std::vector<Box> walls;
    if (layout.is_object() && layout.contains("objects") && layout["objects"].is_array()) {
        for (const Json& object : layout["objects"]) Collect(object, {0, 0, 0}, {1, 1, 1}, walls);
    }
    if (walls.empty()) {
        std::cerr << "korvane-standin: no walls in the layout of " << name
                  << ": items go on an open square\n";
        return arena;
    }
    arena.walls_ = std::move(walls);
    arena.extent_ = arena.walls_.front();
    for (const Box& b : arena.walls_) {
        arena.extent_ = {std::min(arena.extent_.minX, b.minX), std::min(arena.extent_.minY, b.minY),
                         std::max(arena.extent_.maxX, b.maxX), std::max(arena.extent_.maxY, b.maxY)};
    }
    for (const StandinMarkers::Marker& m : StandinMarkers::FromLayout(json)) {
        if (m.type != protoPB::PropPoint) continue;
        if (arena.IsClear(m.at.x(), m.at.y())) {
            arena.propPoints_.push_back(m.at);
        } else {
            std::cerr << "korvane-standin: prop point " << m.id << " of " << name
                      << " lies in or by a wall: not used\n";
        }
    }
    return arena;
}

bool StandinArena::IsClear(float x, float y, float clearance) const {
    // NaN fails each comparison in the bounds test, which alone would let it pass.
    if (!std::isfinite(x) || !std::isfinite(y)) return false;
    if (x < extent_.minX + clearance || x > extent_.maxX - clearance || y < extent_.minY + clearance ||
        y > extent_.maxY - clearance)
        return false;
    if (Gap(StartArea(), x, y) < clearance) return false;
    return std::all_of(walls_.begin(), walls_.end(), [&](const Box& b) { return Gap(b, x, y) >= clearance; });
}

std::optional<protoPB::Vector> StandinArena::FreePoint(std::mt19937& random) const {
    std::uniform_real_distribution<float> alongX(extent_.minX, extent_.maxX);
    std::uniform_real_distribution<float> alongY(extent_.minY, extent_.maxY);
    for (int attempt = 0; attempt < 200; ++attempt) {
        // Rounding comes before the check, so the tested point is the one returned: 12.6 is tried
        // as 13. After 200 refused draws the caller gets nullopt.
        const float x = std::round(alongX(random));
        const float y = std::round(alongY(random));
        if (!IsClear(x, y)) continue;
        protoPB::Vector at;
        at.set_x(x);
        at.set_y(y);
        return at;
    }
    return std::nullopt;
}

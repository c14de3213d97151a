/*
 * Walks the JSON layout of a scene and lists its point markers in world coordinates, then picks a
 * free spot from a list of points. Collect goes down the object tree carrying the parents'
 * position and scale, and an object counts as a marker only when PointTypeOf and IdOf both give a
 * value. Parts of the wrong shape are passed over or take a fallback, so a damaged layout yields
 * fewer markers.
 */
#include "tools/standin/lib/StandinMarkers.h"

#include <array>
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

namespace {

using Json = nlohmann::json;

// An array of the wrong length gives the fallback for all three, a bad element only for itself:
// [1, "x", 3] with fallback 0 becomes 1, 0, 3.
std::array<float, 3> Triple(const Json& object, const char* key, float fallback) {
    std::array<float, 3> out{fallback, fallback, fallback};
    const auto it = object.find(key);
    if (it == object.end() || !it->is_array() || it->size() != 3) return out;
    for (std::size_t i = 0; i < 3; ++i) {
        if ((*it)[i].is_number()) out[i] = (*it)[i].get<float>();
    }
    return out;
}

// The id after the last '-' of the name, as the client reads it; none when it is no number.
std::optional<std::int32_t> IdOf(const std::string& name) {
    const auto dash = name.rfind('-');
    if (dash == std::string::npos || dash + 1 >= name.size()) return std::nullopt;
    std::int32_t id = 0;
    const char* end = name.data() + name.size();
    // Parsing stops at the first character that is no digit, so it must have reached the end:
    // "Point-7" gives 7, "Point-7b" gives none.
    const auto [last, error] = std::from_chars(name.data() + dash + 1, end, id);
    if (error != std::errc{} || last != end) return std::nullopt;
    return id;
}

// The first PointTarget component decides. If its type is absent or not a known name, the point
// stays NormalPoint.
std::optional<protoPB::EPointType> PointTypeOf(const Json& object) {
    const auto components = object.find("components");
    if (components == object.end() || !components->is_array()) return std::nullopt;
    for (const Json& c : *components) {
        if (!c.is_object() || c.value("type", std::string{}) != "PointTarget") continue;
        protoPB::EPointType type = protoPB::NormalPoint;
        const auto fields = c.find("fields");
        if (fields != c.end() && fields->is_object() && fields->contains("type") &&
            (*fields)["type"].is_string())
            protoPB::EPointType_Parse((*fields)["type"].get<std::string>(), &type);
        return type;
    }
    return std::nullopt;
}

// origin and scale are passed by value, so siblings do not disturb each other.
void Collect(const Json& object, std::array<float, 3> origin, std::array<float, 3> scale,
             std::vector<StandinMarkers::Marker>& out) {
    if (!object.is_object()) return;
    const auto local = Triple(object, "position", 0.0f);
    const auto own = Triple(object, "scale", 1.0f);
    for (std::size_t i = 0; i < 3; ++i) {
        // The local offset is stretched by the parents' scale only, so this comes before the
        // object's own scale is multiplied in. Under a parent at x 10 with scale 2, a child at x 3
        // lands at 16.
        origin[i] += local[i] * scale[i];
        scale[i] *= own[i];
    }
    const auto type = PointTypeOf(object);
    const auto id = IdOf(object.value("name", std::string{}));
    if (type && id && std::isfinite(origin[0]) && std::isfinite(origin[2])) {
        StandinMarkers::Marker marker;
        marker.id = *id;
        marker.type = *type;
        marker.at.set_x(origin[0]);
        marker.at.set_y(origin[2]);
        out.push_back(marker);
    }
    // Children are visited even when the object itself is no marker.
    const auto children = object.find("children");
    if (children == object.end() || !children->is_array()) return;
    for (const Json& child : *children) Collect(child, origin, scale, out);
}

}  // namespace

std::vector<StandinMarkers::Marker> StandinMarkers::FromLayout(std::string_view json) {
    std::vector<Marker> out;
    // With exceptions off, bad text gives a discarded value, which is no object and so ends in the
    // empty list.
    const Json layout = Json::parse(json, nullptr, false);
    if (!layout.is_object() || !layout.contains("objects") || !layout["objects"].is_array()) return out;
    for (const Json& object : layout["objects"]) Collect(object, {0, 0, 0}, {1, 1, 1}, out);
    return out;
}

std::optional<protoPB::Vector> StandinMarkers::Pick(
    const std::vector<protoPB::Vector>& points, std::mt19937& random,
    const std::function<bool(const protoPB::Vector&)>& taken) {
    // Needed before the draw, as size() - 1 would wrap around on an empty list.
    if (points.empty()) return std::nullopt;
    const std::size_t start = std::uniform_int_distribution<std::size_t>(0, points.size() - 1)(random);
    for (std::size_t i = 0; i < points.size(); ++i) {
        // Goes round once: five points from start 3 are tried as 3, 4, 0, 1, 2.
        const protoPB::Vector& at = points[(start + i) % points.size()];
        if (!taken(at)) return at;
    }
    return std::nullopt;
}

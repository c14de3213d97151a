/*
 * Finds objects in a JSON layout by the number in their names, and works out the flat rectangle
 * that one object's box collider covers. Ids and AreaOf share one recursive walk, which adds up
 * positions and scales from the root down and hands each object to a visitor. The layout's third
 * coordinate becomes y in the result, and its second is not used. Text that does not parse gives
 * an empty result.
 */
#include "tools/standin/lib/StandinTriggerLayout.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "tools/standin/lib/StandinMarkers.h"

namespace {

using Json = nlohmann::json;
using Triple = std::array<float, 3>;

// The text between the first '-' and the next one, read as the client reads an object's id.
std::optional<std::int32_t> IdOf(const Json& object) {
    const auto name = object.find("name");
    if (name == object.end() || !name->is_string()) return std::nullopt;
    const std::string text = name->get<std::string>();
    const auto dash = text.find('-');
    if (dash == std::string::npos) return std::nullopt;
    // "Door-12-a" gives "12". With no second dash the length comes out huge, and substr cuts it at
    // the end of the text.
    const std::string part = text.substr(dash + 1, text.find('-', dash + 1) - dash - 1);
    std::int32_t id = 0;
    const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), id);
    // The whole part must be a number that fits 32 bits, so "12a" has no id.
    if (part.empty() || ec != std::errc{} || end != part.data() + part.size()) return std::nullopt;
    return id;
}

// The visitor gets the origin with the object's own position included, but only the scale of its
// parents. Returning true skips the children, not the siblings. Under a parent at 10 with scale 2,
// a child at 3 lands at 10 + 3 * 2 = 16.
template <class Visit>
void Walk(const Json& object, Triple origin, Triple scale, const Visit& visit) {
    if (!object.is_object()) return;
    const Triple local = StandinMarkers::Triple(object, "position", 0.0f);
    for (std::size_t i = 0; i < 3; ++i) origin[i] += local[i] * scale[i];
    if (visit(object, origin, scale)) return;
    const Triple own = StandinMarkers::Triple(object, "scale", 1.0f);
    for (std::size_t i = 0; i < 3; ++i) scale[i] *= own[i];
    const auto children = object.find("children");
    if (children == object.end() || !children->is_array()) return;
    for (const Json& child : *children) Walk(child, origin, scale, visit);
}

template <class Visit>
void WalkLayout(std::string_view json, const Visit& visit) {
    // With exceptions off, broken text yields a discarded value, which is not an object and ends
    // the walk here.
    const Json layout = Json::parse(json, nullptr, false);
    if (!layout.is_object()) return;
    const auto objects = layout.find("objects");
    if (objects == layout.end() || !objects->is_array()) return;
    for (const Json& o : *objects) Walk(o, {0, 0, 0}, {1, 1, 1}, visit);
}

// The first box collider's own values: under "fields" in templates, beside "type" in layouts.
const Json* FirstBoxCollider(const Json& object) {
    const auto components = object.find("components");
    if (components == object.end() || !components->is_array()) return nullptr;
    for (const Json& c : *components) {
        const auto type = c.is_object() ? c.find("type") : c.end();
        if (type == c.end() || !type->is_string() || *type != "BoxCollider") continue;
        const auto fields = c.find("fields");
        // The pointer leads into the caller's JSON, which must outlive its use.
        return fields != c.end() && fields->is_object() ? &*fields : &c;
    }
    return nullptr;
}

}  // namespace

bool StandinTriggerLayout::Area::Holds(const protoPB::Vector& at) const {
    return at.x() >= minX && at.x() <= maxX && at.y() >= minY && at.y() <= maxY;
}

std::set<std::int32_t> StandinTriggerLayout::Ids(std::string_view json) {
    std::set<std::int32_t> out;
    WalkLayout(json, [&out](const Json& object, const Triple&, const Triple&) {
        if (const auto id = IdOf(object)) out.insert(*id);
        return false;
    });
    return out;
}

std::optional<StandinTriggerLayout::Area> StandinTriggerLayout::AreaOf(std::string_view json, std::int32_t id,
                                                                       const ConfigReader& read) {
    std::optional<Area> area;
    WalkLayout(json, [&](const Json& object, const Triple& origin, const Triple& parentScale) {
        // The first rectangle found wins; the walk goes on but does no more work. An object with
        // the right id and no collider leaves the search open for a later one with the same id.
        if (area || IdOf(object) != id) return false;
        // A template's components come first, then the object's own, as the engine builds it.
        Json shape;
        const auto path = object.find("template");
        if (path != object.end() && path->is_string() && read) {
            if (const auto text = read(path->get<std::string>())) shape = Json::parse(*text, nullptr, false);
        }
        // An unreadable template leaves shape a non-object, and the object's own components are
        // used instead.
        const Json* box = shape.is_object() ? FirstBoxCollider(shape) : nullptr;
        if (box == nullptr) box = FirstBoxCollider(object);
        if (box == nullptr) return true;
        // The object's own scale replaces the template's rather than multiplying it.
        const Json& scaled = object.contains("scale") || !shape.is_object() ? object : shape;
        Triple scale = StandinMarkers::Triple(scaled, "scale", 1.0f);
        for (std::size_t i = 0; i < 3; ++i) scale[i] *= parentScale[i];
        const Triple size = StandinMarkers::Triple(*box, "size", 1.0f);
        const Triple center = StandinMarkers::Triple(*box, "center", 0.0f);
        // A negative scale mirrors the box; without abs the minimum and maximum would change
        // places.
        const float halfX = std::abs(size[0] * scale[0]) * 0.5f;
        const float halfY = std::abs(size[2] * scale[2]) * 0.5f;
        // The center offset keeps the sign of the scale. Origin 10, center 1, size 4 and scale 2
        // give a middle of 12 and a range from 8 to 16.
        const float x = origin[0] + center[0] * scale[0];
        const float y = origin[2] + center[2] * scale[2];
        area = Area{x - halfX, y - halfY, x + halfX, y + halfY};
        return true;
    });
    return area;
}

/*
 * Turns keyed curves into values over a particle's life and reads curves, ranges and bursts from
 * JSON. Both Evaluate overloads share one path: Bracket finds the neighbouring keys and
 * EvaluateKeys blends between them. The readers overwrite their whole target, so a member missing
 * from the JSON gets its default.
 */
#include "engine/particles/ParticleCurves.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"

namespace engine {
namespace {

// Indices of the keys just before and just after t (either may be missing:
// -1), found by a scan so keys in any order work; curves have a few keys.
template <class Key>
std::pair<int, int> Bracket(const std::vector<Key>& keys, float t) {
    int lo = -1;
    int hi = -1;
    for (int i = 0; i < static_cast<int>(keys.size()); ++i) {
        const float k = keys[static_cast<std::size_t>(i)].time;
        // With several keys at one time, lo takes the last of them and hi the first. That makes a
        // clean step: the blend before it ends at the first key, the one after it starts from the
        // last.
        if (k <= t && (lo < 0 || k >= keys[static_cast<std::size_t>(lo)].time)) lo = i;
        if (k >= t && (hi < 0 || k < keys[static_cast<std::size_t>(hi)].time)) hi = i;
    }
    // Outside the keyed span one side finds nothing and borrows the other, so both name the same
    // end key.
    if (lo < 0) lo = hi;
    if (hi < 0) hi = lo;
    return {lo, hi};
}

template <class Key, class V, class Get>
V EvaluateKeys(const std::vector<Key>& keys, float t, V none, Get get) {
    if (keys.empty()) return none;
    const auto [lo, hi] = Bracket(keys, t);
    const Key& a = keys[static_cast<std::size_t>(lo)];
    const Key& b = keys[static_cast<std::size_t>(hi)];
    const float span = b.time - a.time;
    // The span is zero when t is on a key or beyond the ends; returning here avoids dividing by
    // zero. Otherwise, sizes 1 at time 0 and 0.2 at time 0.5 give 0.6 for t = 0.25.
    if (!(span > 0.0f)) return get(a);
    return Lerp(get(a), get(b), (t - a.time) / span);
}

void RequireObject(const nlohmann::json& j, const char* expected) {
    if (!j.is_object()) detail::BadField(expected, j);
}

}  // namespace

float ParticleRange::Pick() const {
    // Equal bounds, as a plain number in a layout gives, take no draw from the random sequence.
    return min == max ? min : Random::Range(min, max);
}

Color Evaluate(const std::vector<ColorKey>& keys, float t) {
    return EvaluateKeys(keys, t, Color{}, [](const ColorKey& k) { return k.color; });
}

float Evaluate(const std::vector<SizeKey>& keys, float t) {
    return EvaluateKeys(keys, t, 1.0f, [](const SizeKey& k) { return k.size; });
}

void FieldCodec<ColorKey>::Read(const nlohmann::json& j, ColorKey& out, const RefResolver&) {
    RequireObject(j, "{\"time\": t, \"color\": [r, g, b, a]}");
    out.time = j.contains("time") ? detail::ReadFloat(j["time"]) : 0.0f;
    out.color = j.contains("color") ? detail::ReadColor(j["color"]) : Color{};
}

void FieldCodec<SizeKey>::Read(const nlohmann::json& j, SizeKey& out, const RefResolver&) {
    RequireObject(j, "{\"time\": t, \"size\": s}");
    out.time = j.contains("time") ? detail::ReadFloat(j["time"]) : 0.0f;
    out.size = j.contains("size") ? detail::ReadFloat(j["size"]) : 1.0f;
}

void FieldCodec<ParticleRange>::Read(const nlohmann::json& j, ParticleRange& out, const RefResolver&) {
    if (j.is_number()) {
        out.min = out.max = detail::ReadFloat(j);
        return;
    }
    if (!j.is_array() || j.size() != 2) detail::BadField("a number or [min, max]", j);
    // The bounds are kept as written, not sorted.
    out.min = detail::ReadFloat(j[0]);
    out.max = detail::ReadFloat(j[1]);
}

void FieldCodec<ParticleBurst>::Read(const nlohmann::json& j, ParticleBurst& out, const RefResolver&) {
    RequireObject(j, "{\"time\": t, \"count\": n}");
    out.time = j.contains("time") ? detail::ReadFloat(j["time"]) : 0.0f;
    // Unlike time, count has no default, and 30.0 is refused because JSON holds it as a float.
    if (!j.contains("count") || !j["count"].is_number_integer()) detail::BadField("a whole \"count\"", j);
    // A negative count becomes a burst of nothing.
    out.count = std::max(0, j["count"].get<int>());
}

}  // namespace engine

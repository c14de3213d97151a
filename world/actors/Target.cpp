/*
 * Reads a target's id out of its object's name, so the name alone can carry the number the match
 * uses.
 */
#include "world/actors/Target.h"

#include <charconv>

#include "engine/core/GameObject.h"
#include "engine/platform/Log.h"

std::optional<std::int32_t> Target::IdFromName(std::string_view name) {
    const auto first = name.find('-');
    if (first == std::string_view::npos) return std::nullopt;
    std::string_view part = name.substr(first + 1);
    part = part.substr(0, part.find('-'));
    std::int32_t id = 0;
    const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), id);
    // from_chars stops at the first character that is no digit, so the end check rejects trailing
    // text: "Door-12-a" gives 12, while "Door-12a", "Door-" and "Door--5" give none.
    if (part.empty() || ec != std::errc{} || end != part.data() + part.size()) return std::nullopt;
    return id;
}

void Target::TargetInit() {
    const std::string& name = gameObject().name();
    if (name.find('-') == std::string::npos) return;
    if (const auto id = IdFromName(name)) {
        TargetID = *id;
    } else {
        // A misnamed object keeps its id rather than failing its wake-up.
        engine::Log::Warning("no id in object name: " + name);
    }
}

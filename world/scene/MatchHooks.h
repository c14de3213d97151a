#pragma once

#include <functional>
#include <string>

#include "engine/core/Math.h"

// What the match needs from the front end above it (sounds, the scene flow).
// The front end fills these in when it registers its types, so the world
// library links without it; an empty hook is a no-op.
struct MatchHooks {
    // A sound by its ESound value at a world point.
    static inline std::function<void(int sound, const engine::Vector3& pos)> Play;
    // A sound by its clip name at a world point.
    static inline std::function<void(const std::string& sound, const engine::Vector3& pos)> PlayByName;
    // The room's background music.
    static inline std::function<void()> PlayBg;
    // Through the loading scene to the scene named.
    static inline std::function<void(const std::string& scene)> LoadThroughLoading;

    static void Reset() {
        Play = {};
        PlayByName = {};
        PlayBg = {};
        LoadThroughLoading = {};
    }
};

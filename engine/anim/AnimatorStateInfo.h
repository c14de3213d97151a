#pragma once

#include <string>
#include <string_view>

namespace engine {

// The playing state as behaviours and callers see it.
struct AnimatorStateInfo {
    std::string name;
    int index = -1;
    float length = 1.0f;  // seconds of its clip
    bool loop = false;
    // Time in the state divided by the clip length; it keeps growing past 1
    // (a looping clip at 2.5 is half-way through its third play).
    float normalizedTime = 0.0f;

    bool IsName(std::string_view n) const { return name == n; }
};

}  // namespace engine

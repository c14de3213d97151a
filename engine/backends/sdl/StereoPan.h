#pragma once

#include <cstdint>

#include "engine/core/Math.h"

namespace engine::sdl {

// Left and right gains (0..1) of a positional sound heard from the listener.
struct StereoGains {
    float left = 1.0f;
    float right = 1.0f;
};

// How a positional sound fades with distance and moves between the ears.
// Within minDistance it is at full strength; beyond it the gain falls as
// minDistance / distance, and beyond maxDistance it is silent. The pan comes
// from the side of the listener the source is on (the listener's right
// axis); a source straight ahead or behind sounds equally in both ears.
class StereoPan {
  public:
    float minDistance = 5.0f;
    float maxDistance = 200.0f;

    StereoGains Gains(const Vector3& listener, const Quaternion& listenerRotation, const Vector3& source,
                      float volume) const;

    // Gains as SDL_mixer's 0..255 panning bytes.
    static std::uint8_t ToByte(float gain);
};

}  // namespace engine::sdl

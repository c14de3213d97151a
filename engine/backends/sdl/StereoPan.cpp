#include "engine/backends/sdl/StereoPan.h"

#include <algorithm>
#include <cmath>

namespace engine::sdl {

StereoGains StereoPan::Gains(const Vector3& listener, const Quaternion& listenerRotation,
                             const Vector3& source, float volume) const {
    const Vector3 offset = source - listener;
    const float distance = Magnitude(offset);
    const float v = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    if (!std::isfinite(distance) || distance > maxDistance) return {0.0f, 0.0f};

    const float near = std::max(minDistance, 1e-3f);
    const float attenuation = distance <= near ? 1.0f : near / distance;

    // Only the side-to-side part pans; height and depth do not.
    float pan = 0.0f;
    if (distance > 1e-4f)
        pan = std::clamp(Dot(offset, listenerRotation * Vec3::Right) / distance, -1.0f, 1.0f);
    // The ear towards the source keeps full strength; the far ear fades.
    const float gain = attenuation * v;
    return {gain * std::min(1.0f, 1.0f - pan), gain * std::min(1.0f, 1.0f + pan)};
}

std::uint8_t StereoPan::ToByte(float gain) {
    const float g = std::isfinite(gain) ? std::clamp(gain, 0.0f, 1.0f) : 0.0f;
    return static_cast<std::uint8_t>(std::lround(g * 255.0f));
}

}  // namespace engine::sdl

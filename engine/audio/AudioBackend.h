#pragma once

#include <filesystem>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

// One sound start as the backend is told of it.
struct AudioPlay {
    InstanceId source = 0;       // the AudioSource's instance id
    std::string clip;            // the clip's name ("click")
    std::string clipPath;        // its resource path ("Sounds/click")
    std::filesystem::path file;  // the sound file, when the clip came from one
    Vector3 position{0.0f};      // the source's world position when it starts
    bool positional = false;
    bool loop = false;
    float volume = 1.0f;
    double time = 0.0;  // game time of the start
};

// Where sound goes: a device (later, in the window backend) or a recorder.
class AudioBackend {
  public:
    virtual ~AudioBackend() = default;
    virtual void Play(const AudioPlay& play) = 0;
    virtual void Stop(InstanceId source) = 0;
    // Where the listener is, each frame.
    virtual void SetListener(const Vector3& /*position*/, const Quaternion& /*rotation*/) {}
};

}  // namespace engine

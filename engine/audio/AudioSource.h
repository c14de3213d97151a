#pragma once

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace engine {

class AudioSystem;

// Plays one clip at a time through the engine's audio backend. A source
// with spatialBlend > 0 is positional (the backend gets its world position).
// isPlaying holds from Play (or PlayDelayed) until Stop, or for a clip that
// does not loop until its length has passed on the game clock.
class AudioSource final : public Component {
  public:
    std::shared_ptr<AudioClip> clip;
    bool playOnAwake = true;
    bool loop = false;
    bool mute = false;
    float volume = 1.0f;
    float spatialBlend = 0.0f;  // 0: flat, 1: fully positional

    bool positional() const { return spatialBlend > 0.0f; }
    bool isPlaying() const;

    // Starts the clip from its beginning, cutting what this source played.
    void Play();
    // Starts after seconds of game time (at once for 0 or less).
    void PlayDelayed(float seconds);
    void Stop();
    // Another clip over whatever plays; it does not change isPlaying.
    void PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale = 1.0f);
    // Game time since the clip started (0 when not playing).
    float time() const;

    void OnEnable() override;
    void OnDisable() override;

    // Makes "AudioSource" known to layouts ("clip" is a resource path).
    static void Register();

  private:
    friend class AudioSystem;
    bool CanPlay(const char* what) const;
    void Emit(double startTime);
    void Emit(double startTime, const AudioClip& c, float scale, bool looping);

    bool playing_ = false;
    bool pendingStart_ = false;
    double startTime_ = 0.0;
};

}  // namespace engine

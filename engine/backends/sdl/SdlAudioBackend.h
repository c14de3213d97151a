#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/backends/sdl/StereoPan.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace engine::sdl {

// Sound on the audio device through SDL2_mixer. A flat source plays at its
// volume in both ears; a positional one is attenuated and panned against
// the listener, and re-panned each frame as the listener moves. A looping
// flat source is the music: it streams, and a new one replaces the old.
// Clips are decoded once and kept by resource path.
class SdlAudioBackend final : public AudioBackend {
  public:
    // Null, after one log line, when no audio device can be opened.
    static std::unique_ptr<SdlAudioBackend> Open();
    ~SdlAudioBackend() override;
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    void Play(const AudioPlay& play) override;
    void Stop(InstanceId source) override;
    void SetListener(const Vector3& position, const Quaternion& rotation) override;

    StereoPan& pan() { return pan_; }

  private:
    struct Voice {
        int channel = -1;
        InstanceId source = 0;
        bool positional = false;
        Vector3 position{0.0f};
        float volume = 1.0f;
    };
    struct ChunkFree {
        void operator()(Mix_Chunk* c) const;
    };
    struct MusicFree {
        void operator()(Mix_Music* m) const;
    };

    SdlAudioBackend() = default;
    Mix_Chunk* Chunk(const std::string& clipPath);
    void PlayMusic(const AudioPlay& play);
    void ApplyGains(const Voice& v);
    void DropFinished();

    StereoPan pan_;
    Vector3 listenerPosition_{0.0f};
    Quaternion listenerRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    std::map<std::string, std::unique_ptr<Mix_Chunk, ChunkFree>> chunks_;
    std::vector<Voice> voices_;
    std::unique_ptr<Mix_Music, MusicFree> music_;
    InstanceId musicSource_ = 0;
};

}  // namespace engine::sdl

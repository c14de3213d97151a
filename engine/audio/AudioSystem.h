#pragma once

#include <memory>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/core/EngineModule.h"
#include "engine/core/Handle.h"

namespace engine {

class AudioSource;
class Engine;
class HeadlessAudioBackend;

// Sound of one engine: the backend (a recorder until a device backend is
// set), delayed starts and the listener's placement. Delayed starts and the
// listener update run in the animate phase.
class AudioSystem final : public EngineModule {
  public:
    AudioSystem();
    ~AudioSystem() override;

    // The system of that engine, added on first use; also makes the audio
    // component types and the clip loader known.
    static AudioSystem& Install(Engine& engine);
    static AudioSystem* Current();

    AudioBackend& backend() { return *backend_; }
    void SetBackend(std::unique_ptr<AudioBackend> backend);
    // The recorder when it is the backend, else null.
    HeadlessAudioBackend* recorder();

    void OnAnimate(float dt) override;

  private:
    friend class AudioSource;
    void Schedule(AudioSource& source);

    std::unique_ptr<AudioBackend> backend_;
    std::vector<Handle<AudioSource>> delayed_;
};

}  // namespace engine

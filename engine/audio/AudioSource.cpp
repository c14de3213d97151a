/*
 * Tracks playback on the game clock and tells the backend about starts and stops. A waiting source
 * has both playing_ and pendingStart_ set, a started one only playing_. Play emits at once, while
 * PlayDelayed queues the source with AudioSystem, which clears pendingStart_ and calls Emit when
 * startTime_ is reached. A clip that runs out leaves playing_ set; isPlaying works out the end
 * from the clip's length.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/platform/Log.h"

namespace engine {
namespace {

// Adds the audio system if the current engine has none yet; null only when there is no current
// engine.
AudioSystem* System() {
    Engine* e = Engine::Current();
    return e != nullptr ? &AudioSystem::Install(*e) : nullptr;
}

}  // namespace

bool AudioSource::isPlaying() const {
    if (!playing_ || clip == nullptr) return false;
    // A pending start counts as playing although startTime_ lies ahead. Otherwise a 2 second clip
    // started at 10.0 plays until 12.0.
    if (loop || pendingStart_) return true;
    return Time::timeAsDouble() < startTime_ + static_cast<double>(clip->length());
}

float AudioSource::time() const {
    if (!isPlaying() || pendingStart_) return 0.0f;
    // Not wrapped for loops: a 2 second loop reads 5 after 5 seconds.
    return static_cast<float>(Time::timeAsDouble() - startTime_);
}

bool AudioSource::CanPlay(const char* what) const {
    if (!isActiveAndEnabled()) {
        Log::Warning(std::string(what) + ": the audio source on " + name() + " is not active");
        return false;
    }
    if (clip == nullptr) {
        Log::Warning(std::string(what) + ": the audio source on " + name() + " has no clip");
        return false;
    }
    return true;
}

void AudioSource::Play() {
    if (!CanPlay("Play")) return;
    // A pending start has not reached the backend, so there is nothing to stop there. Clearing
    // pendingStart_ below makes AudioSystem drop the queued entry.
    if (playing_ && !pendingStart_) {
        if (AudioSystem* s = System()) s->backend().Stop(GetInstanceID());
    }
    playing_ = true;
    pendingStart_ = false;
    startTime_ = Time::timeAsDouble();
    Emit(startTime_);
}

void AudioSource::PlayDelayed(float seconds) {
    // Written as a negation so that NaN also starts at once.
    if (!(seconds > 0.0f)) {
        Play();
        return;
    }
    if (!CanPlay("PlayDelayed")) return;
    AudioSystem* s = System();
    if (s == nullptr) return;
    if (playing_ && !pendingStart_) s->backend().Stop(GetInstanceID());
    // A source still waiting is already queued, so only its time moves: PlayDelayed(1) at 5.0,
    // then PlayDelayed(3) at 5.5, gives one start at 8.5.
    const bool scheduled = pendingStart_;
    playing_ = true;
    pendingStart_ = true;
    startTime_ = Time::timeAsDouble() + static_cast<double>(seconds);
    if (!scheduled) s->Schedule(*this);
}

void AudioSource::Stop() {
    // Taken before the flags are cleared. It stays true after a clip has run its length, so the
    // backend is told to stop then too.
    const bool sounding = playing_ && !pendingStart_;
    playing_ = false;
    pendingStart_ = false;
    if (!sounding) return;
    if (AudioSystem* s = System()) s->backend().Stop(GetInstanceID());
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
    if (!isActiveAndEnabled() || oneShot == nullptr) {
        Log::Warning("PlayOneShot: nothing to play on " + name());
        return;
    }
    Emit(Time::timeAsDouble(), *oneShot, volumeScale, false);
}

void AudioSource::Emit(double startTime) {
    if (clip != nullptr) Emit(startTime, *clip, 1.0f, loop);
}

void AudioSource::Emit(double startTime, const AudioClip& c, float scale, bool looping) {
    AudioSystem* s = System();
    if (s == nullptr) return;
    AudioPlay p;
    p.source = GetInstanceID();
    p.clip = c.name();
    p.clipPath = c.path();
    p.file = c.file();
    p.position = transform().position();
    p.positional = positional();
    p.loop = looping;
    // Mute and volume are read once, at the start; changing them later sends nothing to the
    // backend.
    p.volume = mute ? 0.0f : volume * scale;
    p.time = startTime;
    s->backend().Play(p);
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip != nullptr) Play();
}

// The familiar rule: a source that stops being live falls silent.
void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::Register() {
    ComponentRegistry::Register<AudioSource>("AudioSource", [](FieldBinder<AudioSource>& b) {
        // The asset holds a path but the member is a shared clip, hence the custom reader. Null
        // clears the clip, a path that fails to load leaves it null with a warning, and another
        // JSON type throws. Copies share the same clip.
        b.Custom(
             "clip",
             [](AudioSource& s, const nlohmann::json& j, const RefResolver&) {
                 if (j.is_null()) {
                     s.clip = nullptr;
                     return;
                 }
                 if (!j.is_string()) throw std::runtime_error("expected a clip path");
                 s.clip = Resources::Load<AudioClip>(j.get<std::string>());
                 if (s.clip == nullptr) Log::Warning("missing audio clip: " + j.get<std::string>());
             },
             [](AudioSource& dst, const AudioSource& src, const CopyMap&) { dst.clip = src.clip; })
            .Field("playOnAwake", &AudioSource::playOnAwake)
            .Field("loop", &AudioSource::loop)
            .Field("mute", &AudioSource::mute)
            .Field("volume", &AudioSource::volume)
            .Field("spatialBlend", &AudioSource::spatialBlend);
    });
}

}  // namespace engine

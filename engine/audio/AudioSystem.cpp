/*
 * Owns the audio backend and the queue of delayed starts. Install registers the audio types before
 * adding the module, and OnAnimate starts what is due, then passes on the listener's placement.
 * The constructor and SetBackend both fall back to the recorder, so backend() has an object to
 * return.
 */
#include "engine/audio/AudioSystem.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/HeadlessAudioBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {

AudioSystem::AudioSystem() : backend_(std::make_unique<HeadlessAudioBackend>()) {}
AudioSystem::~AudioSystem() = default;

AudioSystem& AudioSystem::Install(Engine& engine) {
    if (auto* s = engine.GetModule<AudioSystem>()) return *s;
    AudioClip::RegisterLoader();
    AudioSource::Register();
    AudioListener::Register();
    return engine.AddModule<AudioSystem>();
}

AudioSystem* AudioSystem::Current() {
    Engine* e = Engine::Current();
    return e != nullptr ? e->GetModule<AudioSystem>() : nullptr;
}

void AudioSystem::SetBackend(std::unique_ptr<AudioBackend> backend) {
    backend_ = backend != nullptr ? std::move(backend) : std::make_unique<HeadlessAudioBackend>();
}

HeadlessAudioBackend* AudioSystem::recorder() {
    return dynamic_cast<HeadlessAudioBackend*>(backend_.get());
}

void AudioSystem::Schedule(AudioSource& source) {
    delayed_.emplace_back(source);
}

void AudioSystem::OnAnimate(float /*dt*/) {
    const double now = Time::timeAsDouble();
    // Starting a sound may schedule another; take the list first.
    std::vector<Handle<AudioSource>> waiting;
    waiting.swap(delayed_);
    for (auto& h : waiting) {
        AudioSource* s = h.Get();
        // The flag is off if Stop or Play came in between. A source stopped and delayed again can
        // be queued twice; the first start clears the flag, so the second entry is dropped.
        if (s == nullptr || !s->pendingStart_) continue;
        if (s->startTime_ <= now + 1e-9) {
            s->pendingStart_ = false;
            // Passes the planned time, not now: a start due at 2.50 and found at 2.51 is reported
            // as 2.50.
            s->Emit(s->startTime_);
        } else {
            delayed_.push_back(h);
        }
    }
    if (AudioListener* l = AudioListener::Active()) {
        backend_->SetListener(l->transform().position(), l->transform().rotation());
    }
}

}  // namespace engine

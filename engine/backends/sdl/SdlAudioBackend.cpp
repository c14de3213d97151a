/*
 * Plays sounds through SDL_mixer along two paths: looping flat sources go to the single music
 * stream, everything else to a mixer channel. Voices record which source holds which channel, so
 * that Stop can find them and SetListener can pan them again. Finished voices are swept out on the
 * next Play or SetListener, not when they end. Loaded chunks stay cached until the destructor.
 */
#include "engine/backends/sdl/SdlAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Resources.h"
#include "engine/platform/Log.h"

namespace engine::sdl {

namespace {

const std::vector<std::string> kClipExtensions = {".ogg", ".wav"};
constexpr int kChannels = 32;

// Maps 0..1 to the mixer's 0..128, so 0.5 gives 64. NaN and infinity become silence.
int MixVolume(float volume) {
    const float v = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    return static_cast<int>(std::lround(v * MIX_MAX_VOLUME));
}

}  // namespace

void SdlAudioBackend::ChunkFree::operator()(Mix_Chunk* c) const {
    Mix_FreeChunk(c);
}
void SdlAudioBackend::MusicFree::operator()(Mix_Music* m) const {
    Mix_FreeMusic(m);
}

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::Open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning(std::string("no audio device, playing silently: ") + SDL_GetError());
        return nullptr;
    }
    Mix_Init(MIX_INIT_OGG);
    // On failure, undoes the steps already taken, because no object exists yet whose destructor
    // could.
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        Log::Warning(std::string("no audio device, playing silently: ") + Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_AllocateChannels(kChannels);
    return std::unique_ptr<SdlAudioBackend>(new SdlAudioBackend());
}

SdlAudioBackend::~SdlAudioBackend() {
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    // Chunks may only be freed once nothing plays them.
    music_.reset();
    chunks_.clear();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// May return null, also from the cache, for a clip that failed before. The cache keeps ownership
// of the chunk.
Mix_Chunk* SdlAudioBackend::Chunk(const std::string& clipPath) {
    if (auto it = chunks_.find(clipPath); it != chunks_.end()) return it->second.get();
    const auto file = Resources::Resolve(clipPath, kClipExtensions);
    Mix_Chunk* chunk = file.empty() ? nullptr : Mix_LoadWAV(file.string().c_str());
    if (chunk == nullptr) {
        Log::Warning("cannot play sound " + clipPath + ": " + (file.empty() ? "no file" : Mix_GetError()));
    }
    // A failure is remembered too, so a missing clip is reported once.
    return chunks_.emplace(clipPath, std::unique_ptr<Mix_Chunk, ChunkFree>(chunk)).first->second.get();
}

void SdlAudioBackend::PlayMusic(const AudioPlay& play) {
    const auto file = Resources::Resolve(play.clipPath, kClipExtensions);
    // Loaded before the old music is touched, so a missing file leaves the current music playing.
    std::unique_ptr<Mix_Music, MusicFree> music(file.empty() ? nullptr : Mix_LoadMUS(file.string().c_str()));
    if (!music) {
        Log::Warning("cannot play music " + play.clipPath + ": " +
                     (file.empty() ? "no file" : Mix_GetError()));
        return;
    }
    // The assignment below frees the old music, so it is halted first.
    Mix_HaltMusic();
    music_ = std::move(music);
    musicSource_ = play.source;
    Mix_VolumeMusic(MixVolume(play.volume));
    if (Mix_PlayMusic(music_.get(), -1) != 0) Log::Warning(std::string("music: ") + Mix_GetError());
}

// A looping positional source takes a channel too, repeating until stopped, since the music stream
// cannot be panned.
void SdlAudioBackend::Play(const AudioPlay& play) {
    if (play.loop && !play.positional) {
        PlayMusic(play);
        return;
    }
    Mix_Chunk* chunk = Chunk(play.clipPath);
    if (chunk == nullptr) return;
    DropFinished();
    const int channel = Mix_PlayChannel(-1, chunk, play.loop ? -1 : 0);
    if (channel < 0) {
        // All channels busy: losing one short sound beats cutting another.
        Log::Warning("no free sound channel for " + play.clip);
        return;
    }
    // A channel freed since the sweep above now belongs to this voice alone.
    std::erase_if(voices_, [channel](const Voice& old) { return old.channel == channel; });
    Voice v{channel, play.source, play.positional, play.position, play.volume};
    // A channel keeps the volume and panning of its last sound, so both are set anew for each
    // voice.
    ApplyGains(v);
    voices_.push_back(v);
}

void SdlAudioBackend::ApplyGains(const Voice& v) {
    if (!v.positional) {
        Mix_SetPanning(v.channel, 255, 255);
        Mix_Volume(v.channel, MixVolume(v.volume));
        return;
    }
    // The voice's volume is already part of the gains. The channel therefore runs at full volume,
    // or it would be applied twice.
    const StereoGains g = pan_.Gains(listenerPosition_, listenerRotation_, v.position, v.volume);
    Mix_Volume(v.channel, MIX_MAX_VOLUME);
    Mix_SetPanning(v.channel, StereoPan::ToByte(g.left), StereoPan::ToByte(g.right));
}

void SdlAudioBackend::DropFinished() {
    std::erase_if(voices_, [](const Voice& v) { return Mix_Playing(v.channel) == 0; });
}

// Halts the source's channels before forgetting its voices, since the channel numbers are stored
// nowhere else. The music stays loaded until replaced.
void SdlAudioBackend::Stop(InstanceId source) {
    if (music_ && musicSource_ == source) {
        Mix_HaltMusic();
        musicSource_ = 0;
    }
    for (const Voice& v : voices_) {
        if (v.source == source) Mix_HaltChannel(v.channel);
    }
    std::erase_if(voices_, [source](const Voice& v) { return v.source == source; });
}

void SdlAudioBackend::SetListener(const Vector3& position, const Quaternion& rotation) {
    listenerPosition_ = position;
    listenerRotation_ = rotation;
    // Sweeps first, so that only channels still playing are panned again. Flat voices do not
    // depend on the listener.
    DropFinished();
    for (const Voice& v : voices_) {
        if (v.positional) ApplyGains(v);
    }
}

}  // namespace engine::sdl

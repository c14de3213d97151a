#pragma once

#include <memory>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "engine/core/TemplateRef.h"
#include "frontend/sound/ESound.h"
#include "frontend/sound/SoundData.h"

// Plays interface sounds on one flat source, sounds at world points as
// one-shot objects and a match's background music. An object of a scene
// layout; callers reach it through Instance.
class SoundManager final : public engine::Component {
  public:
    // The cached manager while it exists, else the first one of the loaded scenes.
    static SoundManager* Instance();

    engine::TemplateRef As3dOneShotPrefab;
    engine::Handle<engine::AudioSource> uiAs;
    engine::Handle<engine::AudioSource> bgAudioSource;
    std::unique_ptr<SoundData> soundData;
    bool bPlayBgSound = false;

    void UIPlay(ESound type);
    void Play(ESound type, const engine::Vector3& pos);
    void Play(const std::string& sound, const engine::Vector3& pos);
    void PlaySound(const std::shared_ptr<engine::AudioClip>& ac, const engine::Vector3& pos);
    void PlayBg();
    void StopBg();

    void Awake() override;

    static void RegisterType();

  private:
    engine::Routine PlayBackGroundSound();

    static engine::Handle<SoundManager>& Cached();
};

#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "frontend/sound/ESound.h"

// The clip table of a sound manager: fourteen clips loaded when it is made,
// and the start-up sound, loaded on each request.
class SoundData {
  public:
    static constexpr const char* soundResPath = "Sounds/";

    SoundData();

    // The clip of a value, or null (with an error line for a value outside the table).
    std::shared_ptr<engine::AudioClip> GetAudioClip(ESound type) const;
    // The clip at "Sounds/" + soundName, or null.
    static std::shared_ptr<engine::AudioClip> CreateAudioClip(const std::string& soundName);

    // A preloaded value whose resource is missing is kept as null.
    std::map<ESound, std::shared_ptr<engine::AudioClip>> data;
    std::map<ESound, std::string> dataPath;
};

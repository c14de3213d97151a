#pragma once

#include "engine/core/Component.h"

namespace engine {

// Where the player hears from. With several live listeners the first one
// created counts.
class AudioListener final : public Component {
  public:
    // The first live listener (oldest first), or null.
    static AudioListener* Active();

    void OnEnable() override;
    void OnDisable() override;
    // Makes "AudioListener" known to layouts.
    static void Register();
};

}  // namespace engine

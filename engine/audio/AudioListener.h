#pragma once

#include "engine/core/Component.h"

namespace engine {

// Where the player hears from. With several live listeners the first one
// created counts.
class AudioListener final : public Component {
  public:
    // The first live listener, or null.
    static AudioListener* Active();
    // Makes "AudioListener" known to layouts.
    static void Register();
};

}  // namespace engine

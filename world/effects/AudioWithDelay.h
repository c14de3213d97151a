#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/core/Handle.h"

// One sound of an effect: its source and the seconds after the effect's start.
struct AudioWithDelay {
    engine::Handle<engine::AudioSource> ASource;
    float DelayTime = 0.0f;
};

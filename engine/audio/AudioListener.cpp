/*
 * Keeps the enabled listeners in one static list sorted by instance id. Enabling inserts,
 * disabling removes, and Active just takes the front.
 */
#include "engine/audio/AudioListener.h"

#include <algorithm>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"

namespace engine {

namespace {

// Looked up every frame: kept here instead of walking the scene.
std::vector<AudioListener*>& Live() {
    static std::vector<AudioListener*> listeners;
    return listeners;
}

}  // namespace

AudioListener* AudioListener::Active() {
    return Live().empty() ? nullptr : Live().front();
}

void AudioListener::OnEnable() {
    auto& live = Live();
    // Inserts before the first greater id: enabling 5 among 3 and 9 gives 3, 5, 9, so a listener
    // enabled again regains its old rank.
    const auto at = std::find_if(live.begin(), live.end(), [&](const AudioListener* l) {
        return l->GetInstanceID() > GetInstanceID();
    });
    live.insert(at, this);
}

void AudioListener::OnDisable() {
    std::erase(Live(), this);
}

void AudioListener::Register() {
    ComponentRegistry::Register<AudioListener>("AudioListener");
}

}  // namespace engine

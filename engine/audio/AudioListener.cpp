#include "engine/audio/AudioListener.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"

namespace engine {

AudioListener* AudioListener::Active() {
    for (AudioListener* l : GameObject::FindObjectsOfType<AudioListener>()) {
        if (l->enabled()) return l;
    }
    return nullptr;
}

void AudioListener::Register() {
    ComponentRegistry::Register<AudioListener>("AudioListener");
}

}  // namespace engine

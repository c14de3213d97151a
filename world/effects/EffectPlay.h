#pragma once

namespace engine {
class GameObject;
}

// Plays the particle system of an effect copy and removes the copy once a
// non-looping system is over. Copies without a system are removed at once.
struct EffectPlay {
    static void PlayAndExpire(engine::GameObject& effect);
};

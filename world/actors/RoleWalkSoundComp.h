#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class AudioSource;
}
class Pawn;

// The looping walking sound of an actor, on a child of its template.
class RoleWalkSoundComp final : public engine::Component {
  public:
    void Init(Pawn& pawn);
    void StartWalkSound(float speed);
    void StopWalkSound();
    bool IsPlaying() const;

    static void RegisterType();

  private:
    engine::Handle<engine::AudioSource> walkSound;
    engine::Handle<Pawn> owner;
};

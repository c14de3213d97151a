#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "world/effects/AudioWithDelay.h"

namespace engine {
class ParticleSystem;
}
class GameScene;
class Pawn;

// Drives an effect copy: plays its particle system (its own or a child's)
// and sounds, lays the particles' collision plane on the match's ground and
// removes the copy when the system has run its course.
class ParticleEffect : public engine::Component {
  public:
    std::vector<AudioWithDelay> soundList;

    ParticleEffect& Init(Pawn* opPawn, GameScene* gs);
    virtual void Play();
    void PlaySound();

    engine::ParticleSystem* Particle() const { return particle.Get(); }
    Pawn* Owner() const { return owner.Get(); }
    GameScene* MainScene() const { return gameScene.Get(); }

    // Plays an effect copy; a copy made from a template without a
    // ParticleEffect is given one, so every effect ends the same way.
    static ParticleEffect& PlayOn(engine::GameObject& copy, Pawn* opPawn = nullptr, GameScene* gs = nullptr);

    static void RegisterTypes();

  protected:
    // An effect nobody initialised takes the scene's match.
    void EnsureInit();
    // The match's ground plane, or null.
    engine::Transform* GroundPlane() const;
    // Plane 0 of a colliding system becomes the ground; replace also
    // overwrites a plane the template set.
    void LayOnGround(engine::ParticleSystem& system, bool replace) const;
    // Seconds until the last sound has ended; negative when one loops.
    float LastSoundEnd() const;

  private:
    engine::Handle<engine::ParticleSystem> particle;
    engine::Handle<GameScene> gameScene;
    engine::Handle<Pawn> owner;
    bool initialised = false;
};

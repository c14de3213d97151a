#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/particles/Particle.h"
#include "engine/particles/ParticleCollision.h"
#include "engine/particles/ParticleCurves.h"
#include "engine/particles/ParticleShape.h"

namespace engine {

// An emitter: particles are born in `shape` at a random speed between
// startSpeed and startSpeedMax, live startLifetime seconds, fall with
// `gravity`, bounce off collision planes, and take their colour and size
// from the start values times the curves over their life. Simulated in its
// own late Update.
//
// Timing: Play starts a cycle of `duration` seconds during which it emits
// emissionRate particles per second and each burst once (at most
// maxParticles alive). A looping system starts the next cycle at once; a
// one-shot stops emitting at the end and counts as playing until its last
// particle is gone. Stop ends emission and playing at once; live particles
// fade out (Clear removes them).
class ParticleSystem final : public Component {
  public:
    // World: particles stay where they were born when the emitter moves;
    // Local: they move and turn with it.
    enum class Space { Local, World };
    // How the drawing code adds a particle to what lies behind it.
    enum class Blend { Additive, Alpha };

    float duration = 5.0f;
    bool loop = true;
    bool playOnAwake = true;
    float startSpeed = 5.0f;
    float startSpeedMax = -1.0f;  // below startSpeed: always startSpeed
    float startLifetime = 5.0f;
    Color startColor{};
    float startSize = 1.0f;
    ParticleRange startRotation;  // degrees
    ParticleRange rotationSpeed;  // degrees per second
    std::vector<ColorKey> colorOverLifetime;
    std::vector<SizeKey> sizeOverLifetime;
    Vector3 gravity{0.0f};  // world units per second squared, in world axes
    ParticleShape shape;
    Space simulationSpace = Space::World;
    Blend blend = Blend::Additive;
    int maxParticles = 1000;
    float emissionRate = 10.0f;  // particles per second
    std::vector<ParticleBurst> bursts;
    ParticleCollision collision;

    void Play();
    void Stop();
    void Clear();
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return emitting_; }
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    // Seconds into the current cycle.
    float time() const { return time_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }

    // Copies the live particles, in world space, into out; returns how many.
    int GetParticles(std::vector<Particle>& out) const;
    // Replaces the live particles with the first count of in (all of them
    // for a negative count), given in world space; those with negative
    // remaining lifetime die.
    void SetParticles(const std::vector<Particle>& in, int count = -1);
    // Emits count particles now, as a burst would.
    void Emit(int count);

    // Advances emission and particles by dt seconds.
    void Simulate(float dt);

    int ExecutionOrder() const override { return 10000; }
    void OnEnable() override;
    void Update() override;

    // Makes "ParticleSystem" known to layouts.
    static void Register();

  private:
    void Move(Particle& p, float dt, const Vector3& fall) const;
    void Collide(Particle& p) const;
    void Age(Particle& p) const;
    void AdvanceCycle(float dt);
    void FireBursts(float upTo);
    Particle ToWorld(const Particle& p) const;
    Particle FromWorld(const Particle& p) const;

    std::vector<Particle> particles_;  // in simulationSpace
    std::vector<bool> burstsDone_;     // this cycle's
    bool playing_ = false;
    bool emitting_ = false;
    float time_ = 0.0f;
    float emitDebt_ = 0.0f;
};

}  // namespace engine

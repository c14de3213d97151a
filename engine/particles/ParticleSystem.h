#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/particles/Particle.h"
#include "engine/particles/ParticleCollision.h"

namespace engine {

// A cheap emitter: particles leave the object's position along its forward
// axis at startSpeed, live startLifetime seconds and move in straight lines
// (bouncing off collision planes). Simulated in its own late Update.
//
// Timing: Play starts a cycle of `duration` seconds during which it emits
// emissionRate particles per second (at most maxParticles alive). A looping
// system starts the next cycle at once; a one-shot stops emitting at the end
// and counts as playing until its last particle is gone. Stop ends emission
// and playing at once; live particles fade out (Clear removes them).
class ParticleSystem final : public Component {
  public:
    // How its particles mix with what is behind them.
    enum class Blend { Additive, Alpha };

    float duration = 5.0f;
    bool loop = true;
    bool playOnAwake = true;
    float startSpeed = 5.0f;
    float startLifetime = 5.0f;
    int maxParticles = 1000;
    float emissionRate = 10.0f;  // particles per second
    ParticleCollision collision;
    Blend blend = Blend::Additive;

    void Play();
    void Stop();
    void Clear();
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return emitting_; }
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    // Seconds into the current cycle.
    float time() const { return time_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }

    // Copies the live particles into out; returns how many.
    int GetParticles(std::vector<Particle>& out) const;
    // Replaces the live particles with the first count of in (all of them
    // for a negative count); those with negative remaining lifetime die.
    void SetParticles(const std::vector<Particle>& in, int count = -1);

    // Advances emission and particles by dt seconds.
    void Simulate(float dt);

    int ExecutionOrder() const override { return 10000; }
    void OnEnable() override;
    void Update() override;

    // Makes "ParticleSystem" known to layouts.
    static void Register();

  private:
    void Emit(int count);
    void Collide(Particle& p) const;

    std::vector<Particle> particles_;
    bool playing_ = false;
    bool emitting_ = false;
    float time_ = 0.0f;
    float emitDebt_ = 0.0f;
};

}  // namespace engine

/*
 * Runs the emitter: Update passes the frame time to Simulate, which moves and ages the live
 * particles, drops the dead ones, then lets AdvanceCycle emit new ones. Particles are stored in
 * the simulation space, so ToWorld and FromWorld convert wherever world coordinates meet the list.
 * Emission and playing are separate flags, because a one-shot goes on playing after its last
 * emission until the list is empty.
 */
#include "engine/particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {
namespace {

// A cycle shorter than this would loop without end inside one frame.
constexpr float kMinDuration = 0.05f;

Color Times(const Color& a, const Color& b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

}  // namespace

void ParticleSystem::Play() {
    // Only a system that is still emitting ignores Play. A one-shot waiting for its last particles
    // starts a new cycle and keeps them.
    if (playing_ && emitting_) return;
    playing_ = true;
    emitting_ = true;
    time_ = 0.0f;
    emitDebt_ = 0.0f;
    burstsDone_.clear();
}

void ParticleSystem::Stop() {
    playing_ = false;
    emitting_ = false;
}

void ParticleSystem::Clear() {
    particles_.clear();
}

Particle ParticleSystem::ToWorld(const Particle& p) const {
    if (simulationSpace == Space::World) return p;
    Particle w = p;
    const Quaternion turn = transform().rotation();
    // Only rotation and position are applied; the transform's scale has no effect on particles.
    w.position = transform().position() + turn * p.position;
    w.velocity = turn * p.velocity;
    return w;
}

Particle ParticleSystem::FromWorld(const Particle& p) const {
    if (simulationSpace == Space::World) return p;
    Particle l = p;
    const Quaternion back = Inverse(transform().rotation());
    l.position = back * (p.position - transform().position());
    l.velocity = back * p.velocity;
    return l;
}

int ParticleSystem::GetParticles(std::vector<Particle>& out) const {
    out.clear();
    out.reserve(particles_.size());
    for (const Particle& p : particles_) out.push_back(ToWorld(p));
    return static_cast<int>(out.size());
}

void ParticleSystem::SetParticles(const std::vector<Particle>& in, int count) {
    const std::size_t n = count < 0 ? in.size() : std::min(in.size(), static_cast<std::size_t>(count));
    particles_.clear();
    // The cap also holds for particles written back, and a negative maxParticles counts as none.
    const auto cap = static_cast<std::size_t>(std::max(0, maxParticles));
    for (std::size_t i = 0; i < n && particles_.size() < cap; ++i) {
        if (in[i].remainingLifetime >= 0.0f) particles_.push_back(FromWorld(in[i]));
    }
}

void ParticleSystem::Collide(Particle& p) const {
    if (!collision.enabled || collision.planeCount() == 0) return;
    // Planes are world transforms, so the test runs on a world copy that is converted back at the
    // end.
    Particle w = ToWorld(p);
    for (int i = 0; i < collision.planeCount(); ++i) {
        const Transform* plane = collision.GetPlane(i);
        if (plane == nullptr) continue;
        const Vector3 n = Normalize(plane->up());
        const float depth = Dot(w.position - plane->position(), n);
        if (depth >= 0.0f) continue;
        // Depth is negative here, so this lifts the particle along the normal onto the plane.
        w.position -= n * depth;
        const float vn = Dot(w.velocity, n);
        // Only motion into the plane is reflected, so a particle already leaving is not turned
        // back. With bounce 0.5 and a normal speed of -4, 6 is added along the normal, leaving +2.
        if (vn < 0.0f) w.velocity -= n * (vn * (1.0f + collision.bounce));
    }
    p = FromWorld(w);
}

void ParticleSystem::Age(Particle& p) const {
    const float life = p.startLifetime > 0.0f ? Clamp01(1.0f - p.remainingLifetime / p.startLifetime) : 1.0f;
    p.color = Times(p.startColor, Evaluate(colorOverLifetime, life));
    p.size = p.startSize * Evaluate(sizeOverLifetime, life);
}

void ParticleSystem::Emit(int count) {
    // Written as a negation so that a NaN lifetime is refused along with zero and negative ones.
    if (!(startLifetime > 0.0f)) return;
    // With startSpeedMax below startSpeed, as by default, fastest equals startSpeed and no speed
    // is drawn.
    const float fastest = std::max(startSpeed, startSpeedMax);
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
        Vector3 at;
        Vector3 dir;
        SampleShape(shape, at, dir);
        Particle p;
        p.position = at;
        p.velocity = dir * (fastest > startSpeed ? Random::Range(startSpeed, fastest) : startSpeed);
        if (simulationSpace == Space::World) {
            const Quaternion turn = transform().rotation();
            p.position = transform().position() + turn * at;
            p.velocity = turn * p.velocity;
        }
        p.startLifetime = startLifetime;
        p.remainingLifetime = startLifetime;
        p.startColor = startColor;
        p.startSize = startSize;
        p.rotation = startRotation.Pick();
        p.angularVelocity = rotationSpeed.Pick();
        // Sets the drawn colour and size at birth, since a newborn may be drawn before its first
        // Move.
        Age(p);
        particles_.push_back(p);
    }
}

void ParticleSystem::Move(Particle& p, float dt, const Vector3& fall) const {
    p.remainingLifetime -= dt;
    p.velocity += fall * dt;
    // Position uses the velocity just updated. Collide must follow the move to catch a crossing in
    // the same step, and Age needs the reduced lifetime.
    p.position += p.velocity * dt;
    p.rotation += p.angularVelocity * dt;
    Collide(p);
    Age(p);
}

void ParticleSystem::FireBursts(float upTo) {
    // Play empties the flags, so the first call after it sizes them to the burst list.
    if (burstsDone_.size() != bursts.size()) burstsDone_.assign(bursts.size(), false);
    for (std::size_t i = 0; i < bursts.size(); ++i) {
        if (burstsDone_[i] || bursts[i].time > upTo) continue;
        burstsDone_[i] = true;
        Emit(bursts[i].count);
    }
}

void ParticleSystem::AdvanceCycle(float dt) {
    const float cycle = std::max(duration, kMinDuration);
    float emitFor = dt;
    time_ += dt;
    if (time_ >= cycle) {
        // Bursts between the last frame and the cycle's end must fire before the flags are reset,
        // or a long frame would lose them.
        FireBursts(cycle);
        if (loop) {
            // The overshoot carries into the next cycle: with a cycle of 5, 4.9 plus 0.3 becomes
            // 0.2, and bursts due by 0.2 fire at once.
            time_ = std::fmod(time_, cycle);
            burstsDone_.assign(bursts.size(), false);
            FireBursts(time_);
        } else {
            // Only the part of the frame inside the cycle emits: going from 4.9 by 0.3 in a cycle
            // of 5 leaves 0.1 seconds.
            emitFor = std::max(0.0f, dt - (time_ - cycle));
            time_ = cycle;
            emitting_ = false;
        }
    } else {
        FireBursts(time_);
    }
    // Fractions of a particle add up across frames. At 10 per second and 0.016-second frames, the
    // debt reaches 1.12 on the seventh frame, which emits one and keeps 0.12.
    emitDebt_ += std::max(0.0f, emissionRate) * emitFor;
    const auto whole = static_cast<int>(std::floor(emitDebt_));
    if (whole > 0) Emit(whole);
    // The debt is paid even when Emit stops at maxParticles, so no backlog bursts out once there
    // is room.
    emitDebt_ -= static_cast<float>(whole);
}

void ParticleSystem::Simulate(float dt) {
    if (!(dt > 0.0f)) return;
    // Gravity pulls along the world's axes, also in local space.
    const Vector3 fall =
        simulationSpace == Space::World ? gravity : Inverse(transform().rotation()) * gravity;
    // Existing particles move before emission, so newborns stay at their birth point for this
    // frame.
    for (Particle& p : particles_) Move(p, dt, fall);
    std::erase_if(particles_, [](const Particle& p) { return p.remainingLifetime <= 0.0f; });
    if (emitting_) AdvanceCycle(dt);
    if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
}

void ParticleSystem::OnEnable() {
    if (playOnAwake) Play();
}

void ParticleSystem::Update() {
    Simulate(Time::deltaTime());
}

}  // namespace engine

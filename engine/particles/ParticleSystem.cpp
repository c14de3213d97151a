#include "engine/particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {
namespace {

// A cycle shorter than this would loop without end inside one frame.
constexpr float kMinDuration = 0.05f;

}  // namespace

void ParticleSystem::Play() {
    if (playing_ && emitting_) return;
    playing_ = true;
    emitting_ = true;
    time_ = 0.0f;
    emitDebt_ = 0.0f;
}

void ParticleSystem::Stop() {
    playing_ = false;
    emitting_ = false;
}

void ParticleSystem::Clear() {
    particles_.clear();
}

int ParticleSystem::GetParticles(std::vector<Particle>& out) const {
    out = particles_;
    return static_cast<int>(out.size());
}

void ParticleSystem::SetParticles(const std::vector<Particle>& in, int count) {
    const std::size_t n = count < 0 ? in.size() : std::min(in.size(), static_cast<std::size_t>(count));
    particles_.clear();
    const auto cap = static_cast<std::size_t>(std::max(0, maxParticles));
    for (std::size_t i = 0; i < n && particles_.size() < cap; ++i) {
        if (in[i].remainingLifetime >= 0.0f) particles_.push_back(in[i]);
    }
}

void ParticleSystem::Collide(Particle& p) const {
    if (!collision.enabled) return;
    for (int i = 0; i < collision.planeCount(); ++i) {
        const Transform* plane = collision.GetPlane(i);
        if (plane == nullptr) continue;
        const Vector3 n = Normalize(plane->up());
        const float depth = Dot(p.position - plane->position(), n);
        if (depth >= 0.0f) continue;
        p.position -= n * depth;
        const float vn = Dot(p.velocity, n);
        if (vn < 0.0f) p.velocity -= n * (vn * (1.0f + collision.bounce));
    }
}

void ParticleSystem::Emit(int count) {
    const Vector3 origin = transform().position();
    const Vector3 dir = transform().forward();
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
        Particle p;
        p.position = origin;
        p.velocity = dir * startSpeed;
        p.startLifetime = startLifetime;
        p.remainingLifetime = startLifetime;
        particles_.push_back(p);
    }
}

void ParticleSystem::Simulate(float dt) {
    if (!(dt > 0.0f)) return;
    for (Particle& p : particles_) {
        p.remainingLifetime -= dt;
        p.position += p.velocity * dt;
        Collide(p);
    }
    std::erase_if(particles_, [](const Particle& p) { return p.remainingLifetime <= 0.0f; });

    if (emitting_) {
        const float cycle = std::max(duration, kMinDuration);
        float emitFor = dt;
        time_ += dt;
        if (time_ >= cycle) {
            if (loop) {
                time_ = std::fmod(time_, cycle);
            } else {
                emitFor = std::max(0.0f, dt - (time_ - cycle));
                time_ = cycle;
                emitting_ = false;
            }
        }
        emitDebt_ += std::max(0.0f, emissionRate) * emitFor;
        const auto whole = static_cast<int>(std::floor(emitDebt_));
        if (whole > 0 && startLifetime > 0.0f) Emit(whole);
        emitDebt_ -= static_cast<float>(whole);
    }
    if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
}

void ParticleSystem::OnEnable() {
    if (playOnAwake) Play();
}

void ParticleSystem::Update() {
    Simulate(Time::deltaTime());
}

void ParticleSystem::Register() {
    ComponentRegistry::Register<ParticleSystem>("ParticleSystem", [](FieldBinder<ParticleSystem>& b) {
        b.Field("duration", &ParticleSystem::duration)
            .Field("loop", &ParticleSystem::loop)
            .Field("playOnAwake", &ParticleSystem::playOnAwake)
            .Field("startSpeed", &ParticleSystem::startSpeed)
            .Field("startLifetime", &ParticleSystem::startLifetime)
            .Field("maxParticles", &ParticleSystem::maxParticles)
            .Field("emissionRate", &ParticleSystem::emissionRate)
            .Custom(
                "collisionEnabled",
                [](ParticleSystem& p, const nlohmann::json& j, const RefResolver& r) {
                    FieldCodec<bool>::Read(j, p.collision.enabled, r);
                },
                [](ParticleSystem& dst, const ParticleSystem& src, const CopyMap& map) {
                    // The planes travel with the flag; a plane inside the copy becomes the copy's.
                    dst.collision.enabled = src.collision.enabled;
                    for (int i = 0; i < src.collision.planeCount(); ++i) {
                        if (Transform* t = src.collision.GetPlane(i)) dst.collision.SetPlane(i, map.Remap(t));
                    }
                })
            .Custom("collisionPlanes", [](ParticleSystem& p, const nlohmann::json& j, const RefResolver& r) {
                if (!j.is_array()) throw std::runtime_error("expected a list of object paths");
                for (std::size_t i = 0; i < j.size(); ++i) {
                    GameObject* go = detail::ReadObjectRef(j[i], r);
                    p.collision.SetPlane(static_cast<int>(i), go != nullptr ? &go->transform() : nullptr);
                }
            });
    });
}

}  // namespace engine

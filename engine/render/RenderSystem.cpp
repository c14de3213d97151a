#include "engine/render/RenderSystem.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TrailRenderer.h"

namespace engine {
namespace {

glm::mat4 ModelOf(const Transform& t) {
    return glm::translate(glm::mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation()) *
           glm::scale(glm::mat4(1.0f), t.lossyScale());
}

}  // namespace

RenderSystem& RenderSystem::Install(Engine& engine) {
    if (auto* s = engine.GetModule<RenderSystem>()) return *s;
    RegisterTypes();
    return engine.AddModule<RenderSystem>();
}

void RenderSystem::RegisterTypes() {
    MeshRenderer::Register();
    TrailRenderer::Register();
    Camera::Register();
    ParticleSystem::Register();
}

RenderFrame RenderSystem::Collect() {
    RenderFrame f;
    if (const Camera* cam = Camera::main()) {
        f.hasCamera = true;
        f.view = cam->worldToCameraMatrix();
        f.projection = cam->projectionMatrix();
        f.background = cam->backgroundColor;
    }
    for (const MeshRenderer* r : GameObject::FindObjectsOfType<MeshRenderer>()) {
        if (!r->isVisible()) continue;
        f.boxes.push_back({r->GetInstanceID(), ModelOf(r->transform()), r->size, r->material().color,
                           r->material().emission()});
    }
    for (const TrailRenderer* t : GameObject::FindObjectsOfType<TrailRenderer>()) {
        if (!t->isVisible() || t->points().empty()) continue;
        RenderTrail trail{t->GetInstanceID(), {}, t->startWidth, t->endWidth, t->startColor, t->endColor};
        for (const auto& p : t->points()) trail.points.push_back(p.position);
        f.trails.push_back(std::move(trail));
    }
    std::vector<Particle> live;
    for (const ParticleSystem* p : GameObject::FindObjectsOfType<ParticleSystem>()) {
        if (!p->isActiveAndEnabled() || p->GetParticles(live) == 0) continue;
        RenderParticles group{p->GetInstanceID(), {}};
        for (const Particle& q : live) group.positions.push_back(q.position);
        f.particles.push_back(std::move(group));
    }
    return f;
}

void RenderSystem::OnDraw() {
    if (recording_) last_ = Collect();
}

}  // namespace engine

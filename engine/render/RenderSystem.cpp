/*
 * Turns the current scene into a RenderFrame of plain data. Collect reads the main camera, then
 * walks the active components once and hands each visible box, trail or particle system to its Add
 * helper, which copies out what is to be drawn. OnDraw runs Collect only while recording and
 * stores the result for lastFrame. Install registers the component types before adding the module,
 * and returns the existing module on later calls.
 */
#include "engine/render/RenderSystem.h"

#include <typeinfo>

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

// The rightmost factor acts first: scale, then rotation, then translation. A point at x = 1 on an
// unrotated object with scale 2 and position 5 lands at 1 * 2 + 5 = 7.
glm::mat4 ModelOf(const Transform& t) {
    return glm::translate(glm::mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation()) *
           glm::scale(glm::mat4(1.0f), t.lossyScale());
}

void AddBox(const MeshRenderer& r, RenderFrame& f) {
    f.boxes.push_back(
        {r.GetInstanceID(), ModelOf(r.transform()), r.size, r.material().color, r.material().emission()});
}

void AddTrail(const TrailRenderer& t, RenderFrame& f) {
    RenderTrail trail{t.GetInstanceID(), {}, t.startWidth, t.endWidth, t.startColor, t.endColor};
    trail.points.reserve(t.points().size());
    for (const auto& p : t.points()) trail.points.push_back(p.position);
    f.trails.push_back(std::move(trail));
}

// What the window draws of a particle: the one place that reads its look.
RenderParticle LookOf(const Particle& p) {
    return {p.position, p.color, p.size};
}

void AddParticles(const ParticleSystem& system, const std::vector<Particle>& live, RenderFrame& f) {
    RenderParticles group{system.GetInstanceID(), {}, system.blend == ParticleSystem::Blend::Additive};
    group.particles.reserve(live.size());
    for (const Particle& q : live) group.particles.push_back(LookOf(q));
    f.particles.push_back(std::move(group));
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
    // Without a main camera the matrices stay identity and hasCamera stays false; the scene is
    // collected all the same.
    if (const Camera* cam = Camera::main()) {
        f.hasCamera = true;
        f.view = cam->worldToCameraMatrix();
        f.projection = cam->projectionMatrix();
        f.background = cam->backgroundColor;
    }
    // One walk over the scene for all three kinds. They are final classes, so
    // comparing the exact type is enough, and much cheaper than a cast.
    static std::size_t lastBoxes = 0;
    // Reserving the previous call's box count avoids regrowth while the count stays steady; a
    // wrong guess costs only memory or a reallocation.
    f.boxes.reserve(lastBoxes);
    // One buffer serves the particle systems of the whole walk; AddParticles copies from it before
    // the next system uses it.
    std::vector<Particle> live;
    GameObject::ForEachActiveComponent([&](Component& c) {
        const std::type_info& type = typeid(c);
        if (type == typeid(MeshRenderer)) {
            const auto& r = static_cast<const MeshRenderer&>(c);
            if (r.isVisible()) AddBox(r, f);
        } else if (type == typeid(TrailRenderer)) {
            const auto& t = static_cast<const TrailRenderer&>(c);
            if (t.isVisible() && !t.points().empty()) AddTrail(t, f);
        } else if (type == typeid(ParticleSystem)) {
            const auto& p = static_cast<const ParticleSystem&>(c);
            if (p.isActiveAndEnabled() && p.GetParticles(live) > 0) AddParticles(p, live, f);
        }
    });
    lastBoxes = f.boxes.size();
    return f;
}

void RenderSystem::OnDraw() {
    if (recording_) last_ = Collect();
}

}  // namespace engine

#pragma once

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/physics/RaycastHit.h"
#include "world/movement/EDirection.h"

namespace engine {
class Transform;
}

// The avatar of the shop scene: walks where the direction pad points, stops
// before "Static" obstacles, and tells the server nothing.
class LocalRole final : public engine::Component {
  public:
    static constexpr float checkCollideLength = 1.0f;
    // curVelocity is in units per frame at this frame rate; the step is
    // scaled by the frame time, so the walking speed is the same at any rate.
    static constexpr float ReferenceFrameRate = 60.0f;

    engine::Handle<engine::Animator> ani;
    engine::Vector3 curVelocity{0.0f};
    engine::Vector3 roleSize{0.0f};
    engine::Handle<engine::Transform> raycastOrginFront;
    engine::Handle<engine::Transform> raycastOrginBack;

    // Takes the avatar over from the template's match role, which is removed.
    LocalRole* Init();
    void Move(EDirection drt);
    bool RayCastCheckCollide() const;
    bool ForwardBoxRayCast(engine::RaycastHit& hit, const char* layer) const;

    void Update() override;
};

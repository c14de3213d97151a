#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

class Role;
class Target;

// The local player's reach box: the objects with a Target inside it, in
// order of entry, and the nearest of them, which the operate button acts on.
class OpRangeComp final : public engine::Component {
  public:
    void InitOpRangeComp(Role& owner, float length);
    // An entry: the newcomer becomes the nearest when it is at least as close.
    void SetNearestTarget(engine::GameObject& newInRangeObj);
    // The rescan: the closest strictly within reach, the later entry on a tie.
    void SetNearestTarget();
    float GetDistance2Role(const engine::GameObject& obj) const;

    engine::GameObject* NearestTarget() const { return nearestTarget.Get(); }
    std::size_t TargetCount() const { return targetsInCollider.size(); }
    // The list is cleared on revival: nothing it held was seen while dead.
    void ClearTargets();

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    static void RegisterType();

  private:
    void MarkNearest(engine::GameObject& obj);

    engine::Handle<Role> role;
    float opDistance = 20.0f;
    std::vector<engine::Handle<engine::GameObject>> targetsInCollider;
    engine::Handle<engine::GameObject> nearestTarget;
};

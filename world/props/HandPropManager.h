#pragma once

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Template.h"

namespace engine {
class Transform;
}
class HandProp;
class Role;

// The model in a role's right hand. While the attack clip plays, a change
// of model waits until the clip ends.
class HandPropManager {
  public:
    using TemplatePtr = std::shared_ptr<const engine::Template>;
    static constexpr const char* kHandSlot = "Body/R_Hand/R_Weapon";

    explicit HandPropManager(Role& owner);

    void SetHandProp(TemplatePtr tmpl);
    void CreateHandProp(const TemplatePtr& tmpl);
    void ClearCurrentHandProp();
    void DestroySignHandProp();
    bool HasHandProp() const { return currentHandProp.IsAlive(); }
    engine::GameObject* GetCurrentHandProp() const { return currentHandProp.Get(); }
    HandProp* CurrentHandPropComp() const;

  private:
    bool Attacking() const;

    engine::Handle<engine::GameObject> currentHandProp;
    TemplatePtr nextHandPropPrefab;
    engine::Handle<engine::Transform> weaponTransform;
    engine::Handle<engine::GameObject> signDeleteProp;
    Role* owner;
};

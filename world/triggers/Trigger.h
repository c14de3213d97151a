#pragma once

#include <vector>

#include "engine/core/Handle.h"
#include "world/actors/IBeEffect.h"
#include "world/actors/Target.h"
#include "world/triggerops/DungeonDoor.h"

namespace engine {
class Collider;
class GameObject;
}  // namespace engine
class Role;

// A pressure plate: reports the local player's contacts and moves only on
// the server's word.
class Trigger : public Target, public IBeEffect {
  public:
    engine::Handle<engine::GameObject> moveableObj;
    protoPB::ETriggerState curState = protoPB::ESExitTrigger;
    float offsetY = 3.0f;
    // Doors that follow this plate's server state: open while it is down.
    std::vector<engine::Handle<DungeonDoor>> doors;

    void Awake() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    virtual void RequestOnTrigger(bool triggerType, engine::GameObject& other);
    virtual void PlayOnEnterSound();
    virtual void Triggered();
    virtual void UnTrigger();
    void DoTriggerEffect(const protoPB::EffectRes& res) override;
    virtual void DoTriggerEffect(int state);

    static void RegisterType();

  protected:
    // The local player's contact as an operation of the given kind; others send nothing.
    void SendContact(protoPB::EOpType opType, bool triggerType, engine::GameObject& other) const;
    template <class T>
    static void BindTriggerFields(engine::FieldBinder<T>& b) {
        BindTargetFields(b);
        b.Field("moveableObj", &T::moveableObj).Field("offsetY", &T::offsetY).Field("doors", &T::doors);
    }

  private:
    void MovePlate(float dy);
};

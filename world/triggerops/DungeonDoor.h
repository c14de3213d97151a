#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "world/actors/IBeEffect.h"

namespace engine {
class BoxCollider;
class GameObject;
}  // namespace engine
class MissionTrigger;

// A door that slides up over openDoorTime and completes its mission zone
// when it opens. The plate that names it drives it.
class DungeonDoor final : public engine::Component, public IBeEffect {
  public:
    float openDoorTime = 1.0f;
    engine::Handle<engine::GameObject> moveableDoor;
    engine::Handle<MissionTrigger> missionTrigger;

    void Start() override;
    void BeTriggered();
    void UnTrigger();
    // An effect entry: non-zero opens, zero closes.
    void DoTriggerEffect(const protoPB::EffectRes& res) override;

    bool IsOpen() const { return isOpen; }
    float MoveDistance() const { return moveDistance; }

    static void RegisterType();

  private:
    // Opening and closing share one slot: starting one stops the other.
    void Run(engine::Routine routine);
    engine::Routine Slide(engine::Vector3 from, engine::Vector3 to, bool opening);
    void Move(const engine::Vector3& to, bool opening);
    void Arrive(const engine::Vector3& to, bool opening);
    void Place(const engine::Vector3& from, const engine::Vector3& to, float t);

    bool isOpen = false;
    float moveDistance = 0.0f;
    engine::Vector3 closeStatePosition{};
    engine::Handle<engine::BoxCollider> boxCollider;
    engine::RoutineId moving{};
    bool running = false;
};

#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"

namespace engine {
class GameObject;
}

// A swing door: turns away from the side the first role comes from and
// shuts when the last one inside has left.
class DoorWall final : public engine::Component {
  public:
    static inline float rotationSpeed = 10.0f;

    engine::Handle<engine::GameObject> door;
    engine::Handle<engine::GameObject> frontFlag;
    engine::Handle<engine::GameObject> doorTransform;
    float startY = 0.0f;

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    int Occupants() const { return occupants; }

    static void RegisterType();

  private:
    engine::Routine OpenDoor(engine::Vector3 from);

    engine::Vector3 forward{0.0f, 0.0f, 1.0f};
    int occupants = 0;
    engine::RoutineId opening{};
};

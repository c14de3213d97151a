#pragma once

#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/core/TestHarness.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"

namespace physics_test {

// Writes "<own object> enter|exit <other collider's object>" for each trigger callback.
class TriggerLog : public engine::Component {
  public:
    std::vector<std::string>* out = nullptr;
    void OnTriggerEnter(engine::Collider& other) override { Write("enter", other); }
    void OnTriggerExit(engine::Collider& other) override { Write("exit", other); }
    void OnDestroy() override {
        if (out != nullptr) out->push_back(name() + " destroyed");
    }

  private:
    void Write(const char* what, engine::Collider& other) {
        if (out != nullptr) out->push_back(name() + " " + what + " " + other.gameObject().name());
    }
};

// An engine with a physics world and helpers to place boxes.
class PhysicsScene {
  public:
    PhysicsScene() : world(engine::PhysicsWorld::Install(harness.engine())) {}

    engine::BoxCollider& Box(const std::string& name, engine::Vector3 position, engine::Vector3 size,
                             bool trigger = false, const std::string& layer = "Default") {
        engine::GameObject& go = engine::GameObject::Create(name);
        go.transform().SetPosition(position);
        go.SetLayer(engine::LayerMask::NameToLayer(layer));
        auto& box = go.AddComponent<engine::BoxCollider>();
        box.SetSize(size);
        box.isTrigger = trigger;
        go.AddComponent<TriggerLog>().out = &events;
        return box;
    }

    // One frame holding exactly one fixed step.
    void FixedStep() { harness.Step(harness.engine().fixedDeltaTime()); }

    std::vector<std::string> Take() {
        std::vector<std::string> out;
        out.swap(events);
        return out;
    }

    std::vector<std::string> events;  // outlives the engine, which reports exits as it ends
    engine::TestHarness harness;
    engine::PhysicsWorld& world;
};

}  // namespace physics_test

#pragma once

#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "tests/engine/core/Probe.h"

namespace coretest {

inline std::string FixtureRoot() {
    return std::string(KORVANE_TEST_DATA) + "/engine_core";
}

// A component that only marks an object and records its hooks.
class Marker : public Probe {
  public:
    Marker() : Probe("marker") {}
};

enum class Kind { None = 0, Slow = 1, Fast = 2 };

// A component with one field of every kind a layout can set.
class Mover : public engine::Component {
  public:
    float speed = 0.0f;
    int count = 0;
    bool flag = false;
    std::string label;
    engine::Vector3 offset{0.0f};
    engine::Color tint;
    Kind kind = Kind::None;
    Kind code = Kind::None;
    engine::Handle<engine::GameObject> self;
    engine::Handle<engine::Transform> hand;
    engine::Handle<Marker> marker;
    engine::TemplateRef weapon;
    std::vector<engine::Handle<engine::GameObject>> items;

    // What Awake saw: fields are set before it runs.
    float speedAtAwake = -1.0f;
    bool handAtAwake = false;
    void Awake() override {
        speedAtAwake = speed;
        handAtAwake = static_cast<bool>(hand);
    }
};

// Fields declared in a base class are bound through the derived type.
class FastMover : public Mover {
  public:
    int extra = 0;
};

inline void RegisterLayoutTypes() {
    engine::ComponentRegistry::Register<FastMover>("FastMover", [](engine::FieldBinder<FastMover>& b) {
        b.Field("speed", &FastMover::speed)
            .Field("extra", &FastMover::extra)
            .Enum("kind", &FastMover::kind, {{"Fast", Kind::Fast}});
    });
    engine::ComponentRegistry::Register<Marker>("Marker");
    engine::ComponentRegistry::Register<Mover>("Mover", [](engine::FieldBinder<Mover>& b) {
        b.Field("speed", &Mover::speed)
            .Field("count", &Mover::count)
            .Field("flag", &Mover::flag)
            .Field("label", &Mover::label)
            .Field("offset", &Mover::offset)
            .Field("tint", &Mover::tint)
            .Enum("kind", &Mover::kind, {{"None", Kind::None}, {"Slow", Kind::Slow}, {"Fast", Kind::Fast}})
            .Field("code", &Mover::code)
            .Field("self", &Mover::self)
            .Field("hand", &Mover::hand)
            .Field("marker", &Mover::marker)
            .Field("weapon", &Mover::weapon)
            .Field("items", &Mover::items);
    });
}

}  // namespace coretest

// The fields a layout may set on a "ParticleSystem".
#include <stdexcept>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/particles/ParticleSystem.h"

namespace engine {
namespace {

// The match is exact, including case; a value that is not a string equals none of the names and
// ends in BadField.
void ReadShapeType(ParticleShapeType& out, const nlohmann::json& j) {
    if (j == "Cone") {
        out = ParticleShapeType::Cone;
    } else if (j == "Sphere") {
        out = ParticleShapeType::Sphere;
    } else if (j == "Box") {
        out = ParticleShapeType::Box;
    } else {
        detail::BadField("\"Cone\", \"Sphere\" or \"Box\"", j);
    }
}

// "startSpeed": a number, or [min, max] for a random speed.
void ReadStartSpeed(ParticleSystem& p, const nlohmann::json& j, const RefResolver& r) {
    ParticleRange speed;
    FieldCodec<ParticleRange>::Read(j, speed, r);
    // Sorting lets a layout give the bounds in either order: [8, 3] becomes 3 to 8. A plain number
    // sets both members alike, which Emit treats as one fixed speed.
    p.startSpeed = std::min(speed.min, speed.max);
    p.startSpeedMax = std::max(speed.min, speed.max);
}

// Binds the nested shape as four separate layout names. Each reader sets one member and leaves the
// others alone, so the names don't depend on the order they are read in. Only "shape" has a
// copier; a member added to ParticleShape is copied by it without further work.
void BindShape(FieldBinder<ParticleSystem>& b) {
    // One copier carries the whole shape to a copy of a live system.
    b.Custom(
         "shape",
         [](ParticleSystem& p, const nlohmann::json& j, const RefResolver&) {
             ReadShapeType(p.shape.type, j);
         },
         [](ParticleSystem& dst, const ParticleSystem& src, const CopyMap&) { dst.shape = src.shape; })
        .Custom("angle", [](ParticleSystem& p, const nlohmann::json& j,
                            const RefResolver&) { p.shape.angle = detail::ReadFloat(j); })
        .Custom("radius", [](ParticleSystem& p, const nlohmann::json& j,
                             const RefResolver&) { p.shape.radius = detail::ReadFloat(j); })
        .Custom("boxSize", [](ParticleSystem& p, const nlohmann::json& j, const RefResolver&) {
            p.shape.boxSize = detail::ReadVector3(j);
        });
}

// Binds the collision flag and the plane list. Bounce has no layout name here, so a layout leaves
// it at its value.
void BindCollision(FieldBinder<ParticleSystem>& b) {
    b.Custom(
         "collisionEnabled",
         [](ParticleSystem& p, const nlohmann::json& j, const RefResolver& r) {
             FieldCodec<bool>::Read(j, p.collision.enabled, r);
         },
         [](ParticleSystem& dst, const ParticleSystem& src, const CopyMap& map) {
             // The planes travel with the flag; a plane inside the copy becomes the copy's.
             dst.collision.enabled = src.collision.enabled;
             for (int i = 0; i < src.collision.planeCount(); ++i) {
                 // Empty slots and destroyed transforms are skipped, but the others keep their
                 // slot numbers. With slots A, empty, B, setting slot 2 on a fresh copy creates
                 // slot 1 empty.
                 if (Transform* t = src.collision.GetPlane(i)) dst.collision.SetPlane(i, map.Remap(t));
             }
         })
        .Custom("collisionPlanes", [](ParticleSystem& p, const nlohmann::json& j, const RefResolver& r) {
            if (!j.is_array()) throw std::runtime_error("expected a list of object paths");
            // The place in the list is the slot number. Slots beyond the end of the list are not
            // removed.
            for (std::size_t i = 0; i < j.size(); ++i) {
                GameObject* go = detail::ReadObjectRef(j[i], r);
                // A null reference still takes its slot, so the entries after it keep their
                // numbers.
                p.collision.SetPlane(static_cast<int>(i), go != nullptr ? &go->transform() : nullptr);
            }
        });
}

}  // namespace

// Ties the layout names to the members, with both reading and copying in mind: a setting left out
// here can't be set from a layout through this binding. Plain members go through Field or Enum;
// Custom serves settings that need their own reader or span several members.
void ParticleSystem::Register() {
    ComponentRegistry::Register<ParticleSystem>("ParticleSystem", [](FieldBinder<ParticleSystem>& b) {
        b.Field("duration", &ParticleSystem::duration)
            .Field("loop", &ParticleSystem::loop)
            .Field("playOnAwake", &ParticleSystem::playOnAwake)
            .Custom("startSpeed", ReadStartSpeed,
                    [](ParticleSystem& dst, const ParticleSystem& src, const CopyMap&) {
                        // One layout name stands for two members, so the copier must carry both;
                        // leaving out the maximum would turn a random speed into a fixed one or a
                        // wrong range.
                        dst.startSpeed = src.startSpeed;
                        dst.startSpeedMax = src.startSpeedMax;
                    })
            .Field("startLifetime", &ParticleSystem::startLifetime)
            .Field("startColor", &ParticleSystem::startColor)
            .Field("startSize", &ParticleSystem::startSize)
            .Field("startRotation", &ParticleSystem::startRotation)
            .Field("rotationSpeed", &ParticleSystem::rotationSpeed)
            .Field("colorOverLifetime", &ParticleSystem::colorOverLifetime)
            .Field("sizeOverLifetime", &ParticleSystem::sizeOverLifetime)
            .Field("gravity", &ParticleSystem::gravity)
            .Enum("simulationSpace", &ParticleSystem::simulationSpace,
                  {{"Local", Space::Local}, {"World", Space::World}})
            .Enum("blend", &ParticleSystem::blend, {{"Additive", Blend::Additive}, {"Alpha", Blend::Alpha}})
            .Field("maxParticles", &ParticleSystem::maxParticles)
            .Field("emissionRate", &ParticleSystem::emissionRate)
            .Field("bursts", &ParticleSystem::bursts);
        // The shape and collision settings sit inside nested objects, which a pointer to a
        // ParticleSystem member can't reach, so they are bound through lambdas.
        BindShape(b);
        BindCollision(b);
    });
}

}  // namespace engine

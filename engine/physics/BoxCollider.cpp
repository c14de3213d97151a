/*
 * Holds a box in the object's local space and works out its world-space form on demand, so moving
 * the object needs no call here. Both setters announce the change, because the world keeps its own
 * copies of the boxes, and fields read from layout data go through the same setters for that
 * reason.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Transform.h"

namespace engine {

void BoxCollider::SetCenter(const Vector3& c) {
    center_ = c;
    MarkShapeChanged();
}

void BoxCollider::SetSize(const Vector3& s) {
    size_ = s;
    MarkShapeChanged();
}

OrientedBox BoxCollider::worldBox() const {
    const Transform& t = transform();
    // With a size of (2, 1, 1) and a scale of (-3, 1, 1) the product is (-6, 1, 1), which gives
    // half extents of (3, 0.5, 0.5).
    const Vector3 scale = t.lossyScale();
    // A negative scale mirrors the box; it must not turn it inside out.
    return OrientedBox::Make(t.TransformPoint(center_), glm::abs(size_ * scale) * 0.5f, t.rotation());
}

void BoxCollider::Register() {
    ComponentRegistry::Register<BoxCollider>("BoxCollider", [](FieldBinder<BoxCollider>& b) {
        b.Custom("center", [](BoxCollider& c, const nlohmann::json& j,
                              const RefResolver&) { c.SetCenter(detail::ReadVector3(j)); })
            .Custom("size", [](BoxCollider& c, const nlohmann::json& j,
                               const RefResolver&) { c.SetSize(detail::ReadVector3(j)); })
            .Field<bool>("isTrigger", &BoxCollider::isTrigger)
            .Custom("enabled", [](BoxCollider& c, const nlohmann::json& j, const RefResolver& r) {
                bool on = true;
                FieldCodec<bool>::Read(j, on, r);
                c.SetEnabled(on);
            });
    });
}

}  // namespace engine

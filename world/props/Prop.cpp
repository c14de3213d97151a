/*
 * Lifts a prop and drops it back using two timers in turn, and registers the prop kinds. FallAnime
 * stores both end points and starts FlyScale, which hands over to FallScale at the top; FallScale
 * restores the position and the collider. Both phases share flyPassTime, which runs from 0 to 1 in
 * each.
 */
#include "world/props/Prop.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "world/props/Gold.h"
#include "world/props/PointTarget.h"
#include "world/props/PropMaterial.h"
#include "world/props/PropStatic.h"
#include "world/props/UpDownProp.h"

namespace {
constexpr const char* kFlyTimer = "FlyScale";
constexpr const char* kFallTimer = "FallScale";
}  // namespace

void Prop::SetColliderEnabled(bool on) {
    if (auto* box = GetComponent<engine::Collider>()) box->SetEnabled(on);
}

void Prop::FallAnime() {
    SetColliderEnabled(false);
    fromPosition = transform().position();
    // With the constants in the header, a prop at y = 1 and scale 1 rises to y = 11 and scale 1.5.
    toPosition = fromPosition + engine::Vector3(0.0f, kFlyHeight, 0.0f);
    fromScale = transform().localScale();
    toScale = fromScale * kFlyScale;
    flyPassTime = 0.0f;
    InvokeRepeating(kFlyTimer, 0.0f, kFlyPeriod, [this] { FlyScale(); });
}

void Prop::FlyScale() {
    // The position uses the progress before the step and the scale the progress after it. On the
    // fifth call the position is at 0.8 while the scale is already full; the first FallScale call
    // supplies the peak.
    transform().SetPosition(engine::Slerp(fromPosition, toPosition, flyPassTime));
    flyPassTime = std::min(1.0f, flyPassTime + kFlyStep);
    transform().SetLocalScale(engine::Slerp(fromScale, toScale, flyPassTime));
    if (flyPassTime < 1.0f) return;
    CancelInvoke(kFlyTimer);
    // Left at 1, it would make the fall finish on its first call.
    flyPassTime = 0.0f;
    InvokeRepeating(kFallTimer, 0.2f, kFlyPeriod, [this] { FallScale(); });
}

void Prop::FallScale() {
    transform().SetPosition(engine::Lerp(toPosition, fromPosition, flyPassTime));
    flyPassTime = std::min(1.0f, flyPassTime + kFlyStep);
    transform().SetLocalScale(engine::Lerp(toScale, fromScale, flyPassTime));
    if (flyPassTime < 1.0f) return;
    CancelInvoke(kFallTimer);
    // The last step lands on the start, so the prop bobs from where it fell from.
    transform().SetPosition(fromPosition);
    bFromRoleBag = false;
    SetColliderEnabled(true);
}

// PropMaterial and PointTarget do not derive from Prop, so they bind their own fields.
void Prop::RegisterTypes() {
    engine::ComponentRegistry::Register<Gold>("Gold", [](engine::FieldBinder<Gold>& b) {
        BindPropFields(b);
        b.Field("rotationSpeed", &Gold::rotationSpeed);
    });
    engine::ComponentRegistry::Register<UpDownProp>(
        "UpDownProp", [](engine::FieldBinder<UpDownProp>& b) { BindPropFields(b); });
    engine::ComponentRegistry::Register<PropStatic>(
        "PropStatic", [](engine::FieldBinder<PropStatic>& b) { BindPropFields(b); });
    PropMaterial::RegisterType();
    PointTarget::RegisterType();
}

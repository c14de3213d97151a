/*
 * A repeating timer, started on enable and cancelled under the same name on disable, adds one
 * fixed step to the object's z angle at each tick.
 */
#include "frontend/boxes/Waitting.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Transform.h"

namespace {
constexpr const char* kTurn = "Turn";
}

void Waitting::OnEnable() {
    InvokeRepeating(kTurn, 0.0f, TurnPeriod, [this] { Turn(); });
}

void Waitting::OnDisable() {
    // Timers outlive deactivation; the spinner must not.
    CancelInvoke(kTurn);
}

void Waitting::Turn() {
    const float z = transform().localEulerAngles().z;
    // Each step also sets x and y to zero.
    transform().SetLocalEulerAngles(engine::Vector3(0.0f, 0.0f, z + TurnDegrees));
}

void Waitting::RegisterType() {
    engine::ComponentRegistry::Register<Waitting>("Waitting");
}

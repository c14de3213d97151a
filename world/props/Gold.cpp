/*
 * Turns the piece on a repeating timer: 15 per call every 0.1 seconds makes 150 a second by
 * default.
 */
#include "world/props/Gold.h"

#include "engine/core/Transform.h"

void Gold::Start() {
    Init();
    InvokeRepeating("Rotaion", kFirstTurn, kTurnPeriod, [this] { Rotaion(); });
}

void Gold::Rotaion() {
    transform().Rotate(engine::Vec3::Up, rotationSpeed, engine::Space::World);
}

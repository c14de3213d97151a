/*
 * Forwards time queries to the current engine and gives a fixed value when there is none.
 */
#include "engine/core/Time.h"

#include "engine/core/Engine.h"

namespace engine {

float Time::deltaTime() {
    const Engine* e = Engine::Current();
    return e != nullptr ? e->deltaTime() : 0.0f;
}

float Time::time() {
    // From 131072 seconds on, a float moves in steps of 1/64 second, so long runs need
    // timeAsDouble for fine differences.
    return static_cast<float>(timeAsDouble());
}

double Time::timeAsDouble() {
    const Engine* e = Engine::Current();
    return e != nullptr ? e->timeAsDouble() : 0.0;
}

float Time::frameDeltaTime() {
    const Engine* e = Engine::Current();
    return e != nullptr ? e->frameDeltaTime() : 0.0f;
}

double Time::frameTime() {
    const Engine* e = Engine::Current();
    return e != nullptr ? e->frameTime() : 0.0;
}

float Time::fixedDeltaTime() {
    const Engine* e = Engine::Current();
    // The fallback without an engine is 0.02, not zero.
    return e != nullptr ? e->fixedDeltaTime() : 0.02f;
}

void Time::SetFixedDeltaTime(float dt) {
    // Without an engine the value is dropped, not kept for a later one.
    if (Engine* e = Engine::Current()) e->SetFixedDeltaTime(dt);
}

std::int64_t Time::frameCount() {
    const Engine* e = Engine::Current();
    return e != nullptr ? e->frameCount() : 0;
}

float Time::realtimeSinceStartup() {
    const Engine* e = Engine::Current();
    return e != nullptr ? static_cast<float>(e->realtimeSinceStartup()) : 0.0f;
}

}  // namespace engine

#include "engine/backends/headless/HeadlessRunner.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/core/RealClock.h"

namespace engine {

int HeadlessRunner::Run() {
    auto owned = std::make_unique<RealClock>();
    const RealClock& clock = *owned;
    engine_.SetClock(std::move(owned));
    const double period = options_.framesPerSecond > 0.0 ? 1.0 / options_.framesPerSecond : 0.0;
    double last = clock.Now();
    while (!engine_.quitRequested()) {
        const double frameStart = clock.Now();
        const double dt = std::clamp(frameStart - last, 0.0, options_.maxFrameSeconds);
        last = frameStart;
        engine_.Step(static_cast<float>(dt));
        if (options_.quitAfterSeconds >= 0.0 && engine_.realtimeSinceStartup() >= options_.quitAfterSeconds)
            break;
        const double rest = period - (clock.Now() - frameStart);
        if (rest > 0.0) std::this_thread::sleep_for(std::chrono::duration<double>(rest));
    }
    return 0;
}

}  // namespace engine

/*
 * Paces a run loop in real time: the constructor hands the engine a RealClock and keeps reading
 * it, BeginFrame turns two readings into a bounded frame time, and EndFrame sleeps for what is
 * left of the period.
 */
#include "engine/core/FramePacer.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

#include "engine/core/RealClock.h"

namespace engine {

namespace {
const RealClock& InstallRealClock(Engine& engine) {
    auto owned = std::make_unique<RealClock>();
    // Taken before the move, as owned is empty afterwards. The engine owns the clock, so it must
    // keep it for as long as the pacer is used.
    const RealClock& clock = *owned;
    engine.SetClock(std::move(owned));
    return clock;
}
}  // namespace

FramePacer::FramePacer(Engine& engine, double framesPerSecond, double maxFrameSeconds)
    : clock_(InstallRealClock(engine)),
      period_(framesPerSecond > 0.0 ? 1.0 / framesPerSecond : 0.0),
      maxFrameSeconds_(maxFrameSeconds),
      last_(clock_.Now()) {}

float FramePacer::BeginFrame() {
    frameStart_ = clock_.Now();
    // With a maximum of 0.1, a hitch of 2 s counts as 0.1 s; last_ still moves to now, so the cut
    // time is not made up later.
    const double dt = std::clamp(frameStart_ - last_, 0.0, maxFrameSeconds_);
    last_ = frameStart_;
    return static_cast<float>(dt);
}

void FramePacer::EndFrame() const {
    // A period of 0, from a rate of 0 or less, never leaves a positive rest, so the loop runs
    // unpaced.
    const double rest = period_ - (clock_.Now() - frameStart_);
    if (rest > 0.0) std::this_thread::sleep_for(std::chrono::duration<double>(rest));
}

}  // namespace engine

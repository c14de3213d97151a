#pragma once

#include "engine/core/Clock.h"

namespace engine {

// Moves only when frames are stepped; the clock of tests.
class SimulatedClock final : public Clock {
  public:
    double Now() const override { return now_; }
    void OnFrame(double dt) override { now_ += dt; }
    void Advance(double dt) { now_ += dt; }

  private:
    double now_ = 0.0;
};

}  // namespace engine

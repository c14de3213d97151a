#pragma once

#include <chrono>

#include "engine/core/Clock.h"

namespace engine {

// Monotonic wall clock, the clock of play.
class RealClock final : public Clock {
  public:
    RealClock() : start_(std::chrono::steady_clock::now()) {}
    double Now() const override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }

  private:
    std::chrono::steady_clock::time_point start_;
};

}  // namespace engine

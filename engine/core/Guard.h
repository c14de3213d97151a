#pragma once

#include <exception>
#include <string>

#include "engine/platform/Log.h"

namespace engine {

// Calls fn; an exception is logged at error level with its text alone and
// swallowed. Returns false when fn threw.
template <class Fn>
bool CallGuarded(Fn&& fn) noexcept {
    try {
        fn();
        return true;
    } catch (const std::exception& e) {
        Log::Error(e.what());
    } catch (...) {
        Log::Error("unknown exception");
    }
    return false;
}

}  // namespace engine

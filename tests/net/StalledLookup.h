#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/net/HostResolver.h"

// Stands in for a name server that does not answer: every name lookup blocks
// until Answer, or until the end of the test, which answers "no address".
class StalledLookup {
  public:
    StalledLookup() {
        engine::HostResolver::SetLookup([state = state_](const std::string&, std::string& error) {
            std::unique_lock lock(state->mutex);
            ++state->started;
            state->changed.notify_all();
            state->changed.wait(lock, [&] { return state->answered; });
            if (state->addresses.empty()) error = "no answer";
            return state->addresses;
        });
    }
    StalledLookup(const StalledLookup&) = delete;
    StalledLookup& operator=(const StalledLookup&) = delete;
    ~StalledLookup() {
        engine::HostResolver::SetLookup({});
        Answer({});
    }

    // Lets every lookup, waiting or to come, finish with `addresses`.
    void Answer(std::vector<std::string> addresses) {
        std::lock_guard lock(state_->mutex);
        if (state_->answered) return;
        state_->answered = true;
        state_->addresses = std::move(addresses);
        state_->changed.notify_all();
    }
    bool Answered() const {
        std::lock_guard lock(state_->mutex);
        return state_->answered;
    }
    // Waits until a lookup has begun.
    bool WaitForLookup(std::chrono::milliseconds timeout) const {
        std::unique_lock lock(state_->mutex);
        return state_->changed.wait_for(lock, timeout, [&] { return state_->started > 0; });
    }

  private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        int started = 0;
        bool answered = false;
        std::vector<std::string> addresses;
    };
    // Shared with lookups that may outlive the test.
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

// Runs `fn` on this thread; should it still run after `limit`, another thread
// answers the lookup so the test ends. Returns whether `fn` came back on its own.
template <class Fn>
bool ReturnsWithoutTheLookup(StalledLookup& lookup, std::chrono::milliseconds limit, Fn&& fn) {
    std::mutex mutex;
    std::condition_variable cv;
    bool done = false;
    bool rescued = false;
    std::thread watchdog([&] {
        std::unique_lock lock(mutex);
        if (!cv.wait_for(lock, limit, [&] { return done; })) {
            rescued = true;
            lookup.Answer({});
        }
    });
    fn();
    {
        std::lock_guard lock(mutex);
        done = true;
    }
    cv.notify_all();
    watchdog.join();
    return !rescued;
}

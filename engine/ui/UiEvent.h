#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Guard.h"

namespace engine {

// An ordered list of listeners added at run time. Invoke calls them in the
// order they were added; each is isolated (an exception is logged and the
// next listener still runs). Listeners added during an Invoke wait for the
// next one; listeners removed during an Invoke are skipped.
template <class... Args>
class UiEvent {
  public:
    using Listener = std::function<void(Args...)>;
    using ListenerId = std::uint64_t;

    ListenerId AddListener(Listener fn) {
        const ListenerId id = ++state_->lastId;
        state_->entries.push_back({id, std::make_shared<Listener>(std::move(fn))});
        return id;
    }
    void RemoveListener(ListenerId id) {
        std::erase_if(state_->entries, [id](const Entry& e) { return e.id == id; });
    }
    void RemoveAllListeners() { state_->entries.clear(); }
    std::size_t listenerCount() const { return state_->entries.size(); }

    void Invoke(Args... args) const {
        // The list is shared so that a listener may destroy the event's owner.
        const std::shared_ptr<State> state = state_;
        const std::vector<Entry> snapshot = state->entries;
        for (const Entry& e : snapshot) {
            const bool present = std::any_of(state->entries.begin(), state->entries.end(),
                                             [&](const Entry& l) { return l.id == e.id; });
            if (!present || !*e.fn) continue;
            CallGuarded([&] { (*e.fn)(args...); });
        }
    }

  private:
    struct Entry {
        ListenerId id;
        std::shared_ptr<Listener> fn;
    };
    struct State {
        std::vector<Entry> entries;
        ListenerId lastId = 0;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace engine

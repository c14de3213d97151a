#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

namespace engine {

// The engine's pending timers, by due time and then by order of creation, so
// timers due at the same time run in the order they were made. Timers made
// together share due times, so keys are kept in batches of one due time:
// a repeating timer going back in usually lands at the end of the batch the
// one before it opened, at no search.
class TimerQueue {
  public:
    struct Key {
        double due = 0.0;
        std::uint64_t seq = 0;
        std::uint32_t slot = 0;
    };
    using Batch = std::vector<Key>;

    bool empty() const { return batches_.empty(); }
    double firstDue() const { return batches_.begin()->first; }
    std::size_t size() const { return size_; }

    void Push(const Key& key);
    // Takes the earliest batch out (keys in order of creation).
    Batch TakeFirst();
    // Hands a taken batch back for reuse of its storage.
    void Recycle(Batch batch);
    // Drops the keys for which stale is true.
    void RemoveIf(const std::function<bool(const Key&)>& stale);
    void Clear();

  private:
    using Batches = std::map<double, Batch>;
    Batches::iterator OpenBatch(double due);

    Batches batches_;
    Batches::iterator last_ = batches_.end();
    // Emptied batches and map nodes, kept: timers that never share a due
    // time open and close a batch for every call.
    std::vector<Batch> spare_;
    std::vector<Batches::node_type> spareNodes_;
    std::size_t size_ = 0;
};

}  // namespace engine

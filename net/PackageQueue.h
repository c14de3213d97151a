#pragma once

#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <vector>

#include "net/Package.h"

// First-in-first-out queue of packages guarded by one lock: the socket's worker
// pushes, the main thread drains with TryDequeue, testing and taking together.
class PackageQueue {
  public:
    void Enqueue(Package package);
    // Moves all of `packages` in, in order, under one lock; leaves it empty.
    void EnqueueAll(std::vector<Package>& packages);
    // The oldest package, or nothing when the queue is empty.
    std::optional<Package> TryDequeue();
    std::size_t Count() const;
    void Clear();

  private:
    mutable std::mutex mutex_;
    std::deque<Package> packages_;
};

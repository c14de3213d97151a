/*
 * Guards a deque with a mutex that each method takes for itself, so a result from Count may be
 * outdated by the time the caller uses it.
 */
#include "net/PackageQueue.h"

void PackageQueue::Enqueue(Package package) {
    std::lock_guard lock(mutex_);
    packages_.push_back(std::move(package));
}

void PackageQueue::EnqueueAll(std::vector<Package>& packages) {
    {
        std::lock_guard lock(mutex_);
        // Holding the lock for the whole batch keeps packages from another thread from landing
        // between these.
        for (Package& package : packages) packages_.push_back(std::move(package));
    }
    packages.clear();
}

std::optional<Package> PackageQueue::TryDequeue() {
    std::lock_guard lock(mutex_);
    if (packages_.empty()) return std::nullopt;
    Package front = std::move(packages_.front());
    packages_.pop_front();
    return front;
}

std::size_t PackageQueue::Count() const {
    std::lock_guard lock(mutex_);
    return packages_.size();
}

void PackageQueue::Clear() {
    std::lock_guard lock(mutex_);
    packages_.clear();
}

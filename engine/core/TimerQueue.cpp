/*
 * Keeps pending timers in a map from due time to a batch of keys sorted by seq, so the earliest
 * batch comes off whole. The iterator last_ remembers the batch of the latest push, which spares
 * the search when the next key has the same due time; code that removes batches has to reset it.
 * Emptied batches and map nodes are kept for reuse.
 */
#include "engine/core/TimerQueue.h"

#include <algorithm>

namespace engine {
namespace {
// Limits each of the two spare lists; storage beyond it is freed.
constexpr std::size_t kSpares = 64;
}  // namespace

TimerQueue::Batches::iterator TimerQueue::OpenBatch(double due) {
    // A repeating timer usually goes back in after every other one.
    const bool last = !batches_.empty() && std::prev(batches_.end())->first < due;
    // The first batch not before due is both the only possible match and the right insertion hint.
    const auto at = last ? batches_.end() : batches_.lower_bound(due);
    if (at != batches_.end() && at->first == due) return at;
    Batch fresh;
    if (!spare_.empty()) {
        fresh = std::move(spare_.back());
        spare_.pop_back();
    }
    if (spareNodes_.empty()) return batches_.emplace_hint(at, due, std::move(fresh));
    Batches::node_type node = std::move(spareNodes_.back());
    spareNodes_.pop_back();
    // A key can be changed only while its node is outside the map.
    node.key() = due;
    node.mapped() = std::move(fresh);
    return batches_.insert(at, std::move(node));
}

void TimerQueue::Push(const Key& key) {
    if (last_ == batches_.end() || last_->first != key.due) last_ = OpenBatch(key.due);
    Batch& b = last_->second;
    if (b.empty() || b.back().seq < key.seq) {
        b.push_back(key);
    } else {
        // A key older than the batch's last goes to its place by seq: 5 pushed into 3, 7 gives 3,
        // 5, 7.
        const auto at = std::upper_bound(b.begin(), b.end(), key,
                                         [](const Key& x, const Key& y) { return x.seq < y.seq; });
        b.insert(at, key);
    }
    ++size_;
}

// The queue must not be empty, as extract needs a real element.
TimerQueue::Batch TimerQueue::TakeFirst() {
    auto first = batches_.begin();
    if (first == last_) last_ = batches_.end();
    Batches::node_type node = batches_.extract(first);
    Batch b = std::move(node.mapped());
    size_ -= b.size();
    if (spareNodes_.size() < kSpares) spareNodes_.push_back(std::move(node));
    return b;
}

void TimerQueue::Recycle(Batch batch) {
    // Clearing keeps the capacity, which is what makes the batch worth keeping.
    batch.clear();
    if (spare_.size() < kSpares) spare_.push_back(std::move(batch));
}

void TimerQueue::RemoveIf(const std::function<bool(const Key&)>& stale) {
    size_ = 0;
    for (auto it = batches_.begin(); it != batches_.end();) {
        std::erase_if(it->second, stale);
        size_ += it->second.size();
        it = it->second.empty() ? batches_.erase(it) : std::next(it);
    }
    // Its batch may have been erased above, so the next Push searches afresh.
    last_ = batches_.end();
}

void TimerQueue::Clear() {
    batches_.clear();
    last_ = batches_.end();
    size_ = 0;
}

}  // namespace engine

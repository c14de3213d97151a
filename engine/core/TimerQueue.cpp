#include "engine/core/TimerQueue.h"

#include <algorithm>

namespace engine {

void TimerQueue::Push(const Key& key) {
    if (last_ == batches_.end() || last_->first != key.due) {
        last_ = batches_.find(key.due);
        if (last_ == batches_.end()) {
            Batch fresh;
            if (!spare_.empty()) {
                fresh = std::move(spare_.back());
                spare_.pop_back();
            }
            last_ = batches_.emplace(key.due, std::move(fresh)).first;
        }
    }
    Batch& b = last_->second;
    if (b.empty() || b.back().seq < key.seq) {
        b.push_back(key);
    } else {
        const auto at = std::upper_bound(b.begin(), b.end(), key,
                                         [](const Key& x, const Key& y) { return x.seq < y.seq; });
        b.insert(at, key);
    }
    ++size_;
}

TimerQueue::Batch TimerQueue::TakeFirst() {
    auto first = batches_.begin();
    if (first == last_) last_ = batches_.end();
    Batch b = std::move(first->second);
    batches_.erase(first);
    size_ -= b.size();
    return b;
}

void TimerQueue::Recycle(Batch batch) {
    batch.clear();
    if (spare_.size() < 8) spare_.push_back(std::move(batch));
}

void TimerQueue::RemoveIf(const std::function<bool(const Key&)>& stale) {
    size_ = 0;
    for (auto it = batches_.begin(); it != batches_.end();) {
        std::erase_if(it->second, stale);
        size_ += it->second.size();
        it = it->second.empty() ? batches_.erase(it) : std::next(it);
    }
    last_ = batches_.end();
}

void TimerQueue::Clear() {
    batches_.clear();
    last_ = batches_.end();
    size_ = 0;
}

}  // namespace engine

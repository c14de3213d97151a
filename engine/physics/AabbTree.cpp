/*
 * Builds a binary tree of bounding boxes over a list of boxes and can update it in place when they
 * move. Build sorts box centres into halves through BuildRange, which appends nodes parent first;
 * leaves refer to runs of items_, which holds indices into the box list. Refit keeps that
 * structure and recomputes only the bounds, so it needs the same number of boxes in the same order
 * as the last Build.
 */
#include "engine/physics/AabbTree.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr std::int32_t kLeafSize = 2;

}  // namespace

void AabbTree::Clear() {
    nodes_.clear();
    items_.clear();
    boxes_.clear();
}

void AabbTree::Build(const std::vector<Bounds>& boxes) {
    boxes_ = boxes;
    nodes_.clear();
    items_.resize(boxes.size());
    centres_.resize(boxes.size());
    for (std::size_t i = 0; i < boxes.size(); ++i)
        centres_[i] = {boxes[i].center, static_cast<std::int32_t>(i)};
    if (boxes.empty()) return;
    nodes_.reserve(2 * boxes.size() / kLeafSize + 2);
    BuildRange(0, static_cast<std::int32_t>(boxes.size()));
    // The order is copied out only now because the splits rearrange centres_ while building; each
    // leaf's range then applies to items_.
    for (std::size_t i = 0; i < boxes.size(); ++i) items_[i] = centres_[i].item;
}

bool AabbTree::Refit(const std::vector<Bounds>& boxes) {
    // On a different count nothing is changed, and the caller has to Build instead.
    if (boxes.size() != boxes_.size()) return false;
    boxes_ = boxes;
    // Children always come after their parent, so a backward pass sees
    // every child before its parent.
    for (std::size_t k = nodes_.size(); k-- > 0;) {
        Node& n = nodes_[k];
        if (n.count > 0) {
            // Inverted infinite bounds let the first box set both corners.
            n.lo = Vector3(kInfinity);
            n.hi = Vector3(-kInfinity);
            for (std::int32_t i = n.first; i < n.first + n.count; ++i) {
                const Bounds& b = boxes_[static_cast<std::size_t>(items_[static_cast<std::size_t>(i)])];
                n.lo = glm::min(n.lo, b.min());
                n.hi = glm::max(n.hi, b.max());
            }
        } else {
            const Node& l = nodes_[static_cast<std::size_t>(n.left)];
            const Node& r = nodes_[static_cast<std::size_t>(n.right)];
            n.lo = glm::min(l.lo, r.lo);
            n.hi = glm::max(l.hi, r.hi);
        }
    }
    return true;
}

std::int32_t AabbTree::BuildRange(std::int32_t first, std::int32_t count) {
    // The node is reached by index throughout, since the recursive calls append to nodes_ and may
    // move its storage. Adding it before its children gives the order Refit relies on.
    const auto index = static_cast<std::int32_t>(nodes_.size());
    nodes_.emplace_back();
    Vector3 lo(kInfinity);
    Vector3 hi(-kInfinity);
    Vector3 clo(kInfinity);
    Vector3 chi(-kInfinity);
    for (std::int32_t i = first; i < first + count; ++i) {
        const Centre& c = centres_[static_cast<std::size_t>(i)];
        const Bounds& b = boxes_[static_cast<std::size_t>(c.item)];
        lo = glm::min(lo, b.min());
        hi = glm::max(hi, b.max());
        clo = glm::min(clo, c.at);
        chi = glm::max(chi, c.at);
    }
    nodes_[static_cast<std::size_t>(index)].lo = lo;
    nodes_[static_cast<std::size_t>(index)].hi = hi;
    if (count <= kLeafSize) {
        nodes_[static_cast<std::size_t>(index)].first = first;
        // A positive count is what marks a leaf for Refit.
        nodes_[static_cast<std::size_t>(index)].count = count;
        return index;
    }
    // Median split along the widest spread of centres keeps the tree balanced.
    const Vector3 spread = chi - clo;
    int axis = 0;
    if (spread.y > spread[axis]) axis = 1;
    if (spread.z > spread[axis]) axis = 2;
    // At least three items get here, so neither half is empty and the recursion ends: 5 splits
    // into 2 and 3, then 3 into 1 and 2. Splitting by count also works when all centres coincide.
    const std::int32_t half = count / 2;
    auto begin = centres_.begin() + first;
    // Only the division around the middle matters, so a partial ordering is enough and cheaper
    // than a full sort.
    std::nth_element(begin, begin + half, begin + count,
                     [axis](const Centre& a, const Centre& b) { return a.at[axis] < b.at[axis]; });
    const std::int32_t left = BuildRange(first, half);
    const std::int32_t right = BuildRange(first + half, count - half);
    nodes_[static_cast<std::size_t>(index)].left = left;
    nodes_[static_cast<std::size_t>(index)].right = right;
    return index;
}

}  // namespace engine

/*
 * Keeps an entry for each live collider, answers box casts and overlaps from a tree of world
 * boxes, and tracks trigger overlaps from step to step. entries_, boxes_ and the tree's items
 * share one index, so a change of membership must be followed by a sync before the tree is used. A
 * step syncs, finds the overlapping pairs, merges them with the previous list and then delivers
 * exits before enters. Queries sync only when their data may be stale. Callbacks can change
 * colliders and pairs during delivery, so the lists are settled first and pairs are looked up
 * again by key.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsBody.h"

namespace engine {
namespace {

bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool OnLayer(const Collider& c, std::uint32_t mask) {
    const int layer = c.gameObject().layer();
    // The range is tested before the shift, because shifting a 32-bit value by a negative count or
    // by 32 or more is undefined.
    return layer >= 0 && layer < 32 && (mask & (1u << static_cast<unsigned>(layer))) != 0;
}

// Tells every enabled component of an active object; the other collider may
// die in a callback, which ends the round.
void Tell(GameObject& go, Collider& other, bool enter) {
    if (!go.activeInHierarchy()) return;
    // Handles are gathered first because a callback may add or remove components, which would
    // upset a loop over the live list.
    std::vector<Handle<Component>> targets;
    for (const auto& c : go.components()) targets.emplace_back(c.get());
    const Handle<Collider> otherHandle(other);
    for (auto& h : targets) {
        Component* c = h.Get();
        if (c == nullptr || !c->enabled()) continue;
        if (!otherHandle || !go.activeInHierarchy()) return;
        // A component added by an earlier callback of this step starts first.
        if (!c->started()) {
            if (Engine* e = Engine::Current()) e->StartNow(*c);
            if (!h || !otherHandle || !go.activeInHierarchy() || !c->enabled()) continue;
        }
        Engine::Guarded([&] {
            if (enter) {
                c->OnTriggerEnter(other);
            } else {
                c->OnTriggerExit(other);
            }
        });
    }
}

}  // namespace

PhysicsWorld::~PhysicsWorld() {
    for (Entry& e : entries_) {
        // Colliders may outlive the world; with the pointer cleared, their destructors do not call
        // back into it.
        if (Collider* c = e.handle.Get()) c->world_ = nullptr;
    }
}

PhysicsWorld& PhysicsWorld::Install(Engine& engine) {
    // An existing module returns early, so the component types are registered just when the world
    // is first created.
    if (auto* w = engine.GetModule<PhysicsWorld>()) return *w;
    BoxCollider::Register();
    PhysicsBody::Register();
    return engine.AddModule<PhysicsWorld>();
}

PhysicsWorld* PhysicsWorld::Current() {
    Engine* e = Engine::Current();
    return e != nullptr ? e->GetModule<PhysicsWorld>() : nullptr;
}

void PhysicsWorld::OnFixedStep(float /*fixedDt*/) {
    Simulate();
}

void PhysicsWorld::Add(Collider& c) {
    if (c.world_ == this) return;
    c.world_ = this;
    // The stored slot lets Remove find the entry without a search.
    c.slot_ = entries_.size();
    entries_.push_back({&c, Handle<Collider>(c), c.GetInstanceID()});
    MarkMembershipChanged();
}

void PhysicsWorld::Remove(Collider& c, bool reportExits) {
    if (c.world_ != this) return;
    // Cleared before any callback, so a second removal from inside one returns at the top, as does
    // the destructor after a disable.
    c.world_ = nullptr;
    const std::size_t slot = c.slot_;
    if (slot < entries_.size() && entries_[slot].collider == &c) {
        // The last entry fills the hole and learns its new slot: removing slot 1 of 4 moves slot 3
        // into slot 1. When the removed entry is itself the last, it is copied onto itself and
        // then popped.
        entries_[slot] = entries_.back();
        entries_[slot].collider->slot_ = slot;
        entries_.pop_back();
    }
    MarkMembershipChanged();

    const InstanceId id = c.GetInstanceID();
    std::vector<Pair> ended;
    std::erase_if(pairs_, [&](const Pair& p) {
        if (p.key.first != id && p.key.second != id) return false;
        // A pair whose enter was not yet delivered ends silently, so an exit is not reported
        // without its enter.
        if (p.entered) ended.push_back(p);
        return true;
    });
    if (!reportExits) return;
    // Runs on copies after pairs_ has been trimmed, since the callbacks may change pairs_ again.
    for (const Pair& p : ended) DeliverExit(p);
}

void PhysicsWorld::EnsureSynced() {
    const Engine* e = Engine::Current();
    const std::int64_t frame = e != nullptr ? e->frameCount() : 0;
    // Repeated queries in one frame and step share one sync. A move that does not mark the world
    // dirty is therefore not seen by them until SyncTransforms is called.
    if (!dirty_ && frame == syncedFrame_ && steps_ == syncedStep_) return;
    SyncTransforms();
}

void PhysicsWorld::SyncTransforms() {
    const Engine* e = Engine::Current();
    syncedFrame_ = e != nullptr ? e->frameCount() : 0;
    syncedStep_ = steps_;
    dirty_ = false;
    boxes_.resize(entries_.size());
    // Exact shapes are stored for turned boxes alone; entry.turned is the index into this list, or
    // -1 when the enclosing box is already exact.
    turned_.clear();
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        Entry& entry = entries_[i];
        OrientedBox shape = entry.collider->worldBox();
        // A box with a broken transform must not poison the tree.
        if (!Finite(shape.center) || !Finite(shape.extents)) shape = {Vector3(kUnlimited), Vector3(0.0f)};
        boxes_[i] = shape.Enclosing();
        entry.turned = -1;
        if (!shape.aligned) {
            entry.turned = static_cast<std::int32_t>(turned_.size());
            turned_.push_back(shape);
        }
        // Parents may change at any time; the body is looked up anew.
        entry.body = BodyOf(entry.collider->gameObject()).GetInstanceID();
    }
    // A refitted tree stays correct but loosens as things move; rebuild now
    // and then to keep queries cheap.
    constexpr int kRefitsPerBuild = 16;
    // The order matters: Refit is tried just when no rebuild is due, and its false result on a
    // changed item count also leads to a build. After a build, 16 syncs refit and the 17th builds
    // again.
    if (rebuild_ || refits_ >= kRefitsPerBuild || !tree_.Refit(boxes_)) {
        tree_.Build(boxes_);
        rebuild_ = false;
        refits_ = 0;
    } else {
        ++refits_;
    }
}

void PhysicsWorld::FindPairs(std::vector<Pair>& out) {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const Entry& ei = entries_[i];
        // Searches start from triggers alone, so two solid colliders are not reported as a pair.
        if (!ei.collider->isTrigger) continue;
        tree_.Query(boxes_[i], [&](std::int32_t item) {
            const auto j = static_cast<std::size_t>(item);
            if (j == i) return;
            const Entry& ej = entries_[j];
            // Two triggers find each other; keep one of the two finds.
            if (ej.collider->isTrigger && j < i) return;
            if (ei.body == ej.body) return;
            // The trees hold the boxes around turned colliders; turned ones need the exact test.
            if ((ei.turned >= 0 || ej.turned >= 0) && !Shape(i).Intersects(Shape(j))) return;
            // Keys hold the lower id first: colliders 7 and 3 give (3, 7) whichever of them made
            // the find, so the pair matches its entry from the last step.
            const bool iFirst = ei.id < ej.id;
            const Entry& lo = iFirst ? ei : ej;
            const Entry& hi = iFirst ? ej : ei;
            out.push_back({{lo.id, hi.id}, lo.handle, hi.handle, false});
        });
    }
    // The merge in Simulate and the binary search in FindPair both need this order.
    std::sort(out.begin(), out.end(), [](const Pair& a, const Pair& b) { return a.key < b.key; });
}

PhysicsWorld::Pair* PhysicsWorld::FindPair(const PairKey& key) {
    auto it = std::lower_bound(pairs_.begin(), pairs_.end(), key,
                               [](const Pair& p, const PairKey& k) { return p.key < k; });
    // The pointer is into pairs_ and holds just until that list next changes.
    return it != pairs_.end() && it->key == key ? &*it : nullptr;
}

void PhysicsWorld::Simulate() {
    ++steps_;
    SyncTransforms();
    std::vector<Pair> found;
    FindPairs(found);

    // Merge the sorted lists: pairs only in the old list ended, pairs only
    // in the new one began; the old entries keep their delivery state.
    std::vector<Pair> ended;
    std::vector<PairKey> begun;
    std::vector<Pair> next;
    next.reserve(found.size());
    std::size_t i = 0;
    std::size_t j = 0;
    // With old keys 1 and 3 and new keys 3 and 5, pair 1 ends, pair 3 is carried over and pair 5
    // begins.
    while (i < pairs_.size() || j < found.size()) {
        if (j == found.size() || (i < pairs_.size() && pairs_[i].key < found[j].key)) {
            if (pairs_[i].entered) ended.push_back(pairs_[i]);
            ++i;
        } else if (i == pairs_.size() || found[j].key < pairs_[i].key) {
            begun.push_back(found[j].key);
            next.push_back(found[j]);
            ++j;
        } else {
            // The fresh find has entered set to false; keeping it instead would lose the exit when
            // the pair ends.
            next.push_back(pairs_[i]);
            ++i;
            ++j;
        }
    }
    // Replaced before the first callback, so that a Remove made from one edits the current list.
    pairs_ = std::move(next);

    // Callbacks may add, remove or move colliders; each delivery checks the
    // pair is still current.
    for (const Pair& p : ended) DeliverExit(p);
    // Keys are passed rather than pointers, as an earlier callback may have moved or erased the
    // pair.
    for (const PairKey& key : begun) DeliverEnter(key);
}

void PhysicsWorld::DeliverEnter(const PairKey& key) {
    Pair* p = FindPair(key);
    if (p == nullptr || p->entered) return;
    // Set before the callbacks: if one of them removes a collider, Remove then sees an entered
    // pair and reports its exit.
    p->entered = true;
    // Copied out because p may dangle once a callback changes pairs_.
    const Handle<Collider> ha = p->a;
    const Handle<Collider> hb = p->b;
    if (!ha || !hb) return;
    Tell(ha->gameObject(), *hb, true);
    // The second side hears of it only if the first side's callbacks left both colliders alive and
    // the pair in place.
    if (ha && hb && FindPair(key) != nullptr) Tell(hb->gameObject(), *ha, true);
}

void PhysicsWorld::DeliverExit(const Pair& p) {
    Collider* a = p.a.Get();
    Collider* b = p.b.Get();
    if (a == nullptr || b == nullptr) return;
    Tell(a->gameObject(), *b, false);
    // The pair is already off the list, so survival of both colliders is the one thing left to
    // check.
    if (p.a && p.b) Tell(b->gameObject(), *a, false);
}

InstanceId PhysicsWorld::BodyId(const GameObject* go) const {
    // 0 stands for no body to leave out, and the queries test for it before comparing.
    return go != nullptr ? BodyOf(*go).GetInstanceID() : 0;
}

const GameObject& PhysicsWorld::BodyOf(const GameObject& go) const {
    if (bodies_.empty()) return go;
    // The walk starts at the object itself and goes up, so the nearest body wins over one higher
    // in the hierarchy.
    for (const Transform* t = &go.transform(); t != nullptr; t = t->parent()) {
        if (bodies_.contains(t->gameObject().GetInstanceID())) return t->gameObject();
    }
    return go;
}

void PhysicsWorld::AddBody(const GameObject& go) {
    // A count rather than a flag: with two bodies enabled on one object, disabling one must not
    // end the other's claim.
    ++bodies_[go.GetInstanceID()];
    MarkDirty();
}

void PhysicsWorld::RemoveBody(const GameObject& go) {
    const auto it = bodies_.find(go.GetInstanceID());
    if (it == bodies_.end()) return;
    if (--it->second <= 0) bodies_.erase(it);
    // Entries cache their body id at each sync, so a change of bodies makes them stale.
    MarkDirty();
}

bool PhysicsWorld::BoxCast(const Vector3& center, const Vector3& halfExtents, const Vector3& direction,
                           RaycastHit& hit, float maxDistance, std::uint32_t layerMask,
                           QueryTriggerInteraction triggers, const GameObject* ignoreBodyOf) {
    hit = RaycastHit{};
    // A unit direction makes the distances along the ray world units, comparable with maxDistance.
    const Vector3 dir = Normalize(direction);
    if (!Finite(center) || !Finite(halfExtents) || SqrMagnitude(dir) == 0.0f || std::isnan(maxDistance) ||
        maxDistance < 0.0f) {
        return false;
    }
    EnsureSynced();
    const InstanceId ignored = BodyId(ignoreBodyOf);
    const Vector3 half = glm::abs(halfExtents);
    // A zero component gives an infinity here, which RayEntry handles as a ray parallel to that
    // slab.
    const Vector3 inv(1.0f / dir.x, 1.0f / dir.y, 1.0f / dir.z);
    const SweptRay ray(center, dir, half);
    std::size_t bestEntry = entries_.size();
    float bestT = AabbTree::kInfinity;
    Vector3 bestNormal(0.0f);
    // The tree's own return value is not used: the callback records the winner itself, as it also
    // needs the entry and the normal.
    tree_.Cast(center, dir, half, maxDistance, [&](std::int32_t item, float best) -> float {
        const auto k = static_cast<std::size_t>(item);
        // The filters read the collider and its object: after the cheap box tests.
        auto filtered = [&] {
            const Collider& c = *entries_[k].collider;
            return !OnLayer(c, layerMask) || (c.isTrigger && triggers == QueryTriggerInteraction::Ignore) ||
                   (ignored != 0 && entries_[k].body == ignored);
        };
        float t = 0.0f;
        Vector3 normal(0.0f);
        if (entries_[k].turned < 0) {
            const Bounds& b = boxes_[k];
            if (b.Contains(center)) return AabbTree::kInfinity;
            // Sweeping a box against a box equals moving its centre as a point against the target
            // grown by the mover's half extents.
            const Bounds grown = b.Expanded(half);
            if (grown.Contains(center)) {
                // A mover that overlaps at the start is blocked only when heading inwards, so it
                // can still back out. With its centre at x = 0, half extent 1 and a box from x =
                // 0.5 to 2.5, travel along +x gives 0.5 and hits at distance 0, while travel along
                // -x gives -0.5 and passes.
                if (Dot(dir, b.ClosestPoint(center) - center) <= 0.0f) return AabbTree::kInfinity;
            } else {
                t = AabbTree::RayEntry(center, inv, grown.min(), grown.max());
                // A miss is infinite, which an unlimited cast must not take for a hit.
                if (t < 0.0f || t == AabbTree::kInfinity || t > maxDistance) return AabbTree::kInfinity;
            }
            if (t > best || filtered()) return AabbTree::kInfinity;
        } else {
            // The box around the turned one is cheap to test first.
            const float around = ray.Entry(boxes_[k].min(), boxes_[k].max());
            if (around == AabbTree::kInfinity || around > best || around > maxDistance)
                return AabbTree::kInfinity;
            const OrientedBox& shape = turned_[static_cast<std::size_t>(entries_[k].turned)];
            if (boxes_[k].Contains(center) && shape.Contains(center)) return AabbTree::kInfinity;
            t = shape.SweepEntry(center, half, dir, &normal);
            if (t == AabbTree::kInfinity) return AabbTree::kInfinity;
            if (t <= 0.0f) {
                // Overlapping at the start: as for unturned boxes, only when heading towards it.
                if (Dot(dir, shape.ClosestPoint(center) - center) <= 0.0f) return AabbTree::kInfinity;
                t = 0.0f;
                normal = -dir;
            } else if (t > maxDistance) {
                return AabbTree::kInfinity;
            }
            // The collider and its object lie elsewhere in memory: read them last.
            if (t > best || filtered()) return AabbTree::kInfinity;
        }
        // Equal distances go to the lower id, so the result does not depend on the order in which
        // the tree visits items.
        if (t < bestT ||
            (t == bestT && bestEntry < entries_.size() && entries_[k].id < entries_[bestEntry].id)) {
            bestT = t;
            bestEntry = k;
            bestNormal = normal;
        }
        // Becomes the tree's new best distance. Rejected colliders return infinity instead, so
        // they do not hide what lies behind them.
        return t;
    });
    if (bestEntry == entries_.size()) return false;
    // Where the mover's centre is at contact; the hit point is the spot on the collider nearest to
    // it.
    const Vector3 at = center + dir * bestT;
    hit.collider = entries_[bestEntry].collider;
    hit.distance = bestT;
    if (entries_[bestEntry].turned >= 0) {
        hit.point = turned_[static_cast<std::size_t>(entries_[bestEntry].turned)].ClosestPoint(at);
        hit.normal = bestNormal;
        return true;
    }
    const Bounds& b = boxes_[bestEntry];
    hit.point = b.ClosestPoint(at);
    // The face whose slab was entered last is the one touched.
    Vector3 n(0.0f);
    // Offsets are measured in grown half sizes, so the touched face comes out near 1. With both
    // half extents 1 and an offset of (-2, 0.5, 0) the gap is (-1, 0.25, 0), and the normal is
    // (-1, 0, 0).
    const Vector3 gap = (at - b.center) / (b.extents + half);
    int axis = 0;
    for (int a = 1; a < 3; ++a) {
        if (std::abs(gap[a]) > std::abs(gap[axis])) axis = a;
    }
    n[axis] = gap[axis] < 0.0f ? -1.0f : 1.0f;
    hit.normal = n;
    return true;
}

std::vector<Collider*> PhysicsWorld::OverlapBox(const Vector3& center, const Vector3& halfExtents,
                                                std::uint32_t layerMask, QueryTriggerInteraction triggers,
                                                const GameObject* ignoreBodyOf) {
    std::vector<Collider*> out;
    if (!Finite(center) || !Finite(halfExtents)) return out;
    EnsureSynced();
    const InstanceId ignored = BodyId(ignoreBodyOf);
    const OrientedBox query = OrientedBox::FromBounds({center, glm::abs(halfExtents)});
    // The tree compares enclosing boxes, which settles unturned colliders; turned ones still need
    // the exact test below.
    tree_.Query({center, glm::abs(halfExtents)}, [&](std::int32_t item) {
        const auto k = static_cast<std::size_t>(item);
        Collider* c = entries_[k].collider;
        if (!OnLayer(*c, layerMask)) return;
        if (c->isTrigger && triggers == QueryTriggerInteraction::Ignore) return;
        if (ignored != 0 && entries_[k].body == ignored) return;
        if (entries_[k].turned >= 0 &&
            !turned_[static_cast<std::size_t>(entries_[k].turned)].Intersects(query)) {
            return;
        }
        out.push_back(c);
    });
    // Ordered by id so that callers get the same order however the tree happens to be laid out.
    std::sort(out.begin(), out.end(),
              [](const Collider* a, const Collider* b) { return a->GetInstanceID() < b->GetInstanceID(); });
    return out;
}

}  // namespace engine

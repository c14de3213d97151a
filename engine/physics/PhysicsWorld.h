#pragma once

#include <cstdint>
#include <limits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/EngineModule.h"
#include "engine/core/Handle.h"
#include "engine/physics/AabbTree.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

class Engine;

// Whether casts and overlap queries see trigger colliders.
enum class QueryTriggerInteraction { Ignore, Collide };

// Colliders, trigger pairs and casts of one engine. There is no rigid-body
// dynamics: objects move by setting transforms, and overlaps are found anew
// at every fixed step.
//
// Trigger pairs: two live colliders of different bodies (see PhysicsBody)
// whose world boxes overlap (touching is not overlapping), at least one a
// trigger. Boxes turn with their objects. Each fixed
// step, after FixedUpdate, new pairs get OnTriggerEnter and lost pairs
// OnTriggerExit, exits first; both objects hear it, each with the other's
// collider. Callbacks go to the enabled components of objects active in the
// hierarchy. Two colliders of one body never pair; without a PhysicsBody a
// collider's body is its own object, so a child's collider pairs with its
// parent's. A component that has not started yet when an event reaches it
// (added by an earlier callback of the same step) gets its Start first.
//
// Losing a collider ends its pairs at once, inside the call that caused it,
// with OnTriggerExit delivered before the call returns:
// - collider disabled: both objects hear the exit;
// - object (or a parent) deactivated: the other object hears it, the
//   deactivated one, being inactive, does not;
// - collider or object destroyed: both hear it (the destroyed side before its
//   OnDestroy), so the other side still gets a live collider.
// A pair whose enter was never delivered gets no exit. Re-enabling a
// collider inside a volume reports a new enter at the next fixed step.
//
// Queries (BoxCast, OverlapBox) see the colliders' boxes as of the latest
// sync: each fixed step, the first query of a frame, and any collider
// added, removed or resized. Call SyncTransforms after moving objects when
// a query in the same frame must see the move.
class PhysicsWorld final : public EngineModule {
  public:
    static constexpr float kUnlimited = std::numeric_limits<float>::infinity();
    static constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;

    ~PhysicsWorld() override;

    // The world of that engine, added on first use; also makes the physics
    // component types known to layouts.
    static PhysicsWorld& Install(Engine& engine);
    // The current engine's world, or null.
    static PhysicsWorld* Current();

    // Sweeps an unrotated box from center along direction; the colliders it
    // meets may be turned. The nearest hit
    // wins (equal distances: the collider created first). A collider that
    // contains the start centre is never hit (a caster inside its own box);
    // one that only overlaps the box at the start is hit at distance 0 when
    // the direction leads towards it, else not at all. A hit further than
    // maxDistance is none; one at exactly maxDistance counts. ignoreBodyOf:
    // the colliders of that object's body are left out.
    bool BoxCast(const Vector3& center, const Vector3& halfExtents, const Vector3& direction, RaycastHit& hit,
                 float maxDistance = kUnlimited, std::uint32_t layerMask = kAllLayers,
                 QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore,
                 const GameObject* ignoreBodyOf = nullptr);
    // The colliders whose boxes overlap the unrotated box (touching is not
    // overlapping), by creation order.
    std::vector<Collider*> OverlapBox(const Vector3& center, const Vector3& halfExtents,
                                      std::uint32_t layerMask = kAllLayers,
                                      QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide,
                                      const GameObject* ignoreBodyOf = nullptr);

    // Finds the overlaps now and reports trigger changes (the fixed step).
    void Simulate();
    void SyncTransforms();

    // The nearest object at or above go with a live PhysicsBody, else go.
    const GameObject& BodyOf(const GameObject& go) const;

    std::size_t colliderCount() const { return entries_.size(); }
    std::size_t pairCount() const { return pairs_.size(); }
    // Box tests done by the broad phase since the last reset.
    std::uint64_t broadPhaseTests() const { return tree_.tests(); }
    void ResetBroadPhaseTests() { tree_.ResetTests(); }

    void OnFixedStep(float fixedDt) override;

  private:
    friend class Collider;
    friend class PhysicsBody;

    struct Entry {
        Collider* collider = nullptr;
        Handle<Collider> handle;
        InstanceId id = 0;
        InstanceId body = 0;  // as of the last sync
    };
    using PairKey = std::pair<InstanceId, InstanceId>;  // lower id first
    struct Pair {
        PairKey key;
        Handle<Collider> a;
        Handle<Collider> b;
        bool entered = false;
    };

    void Add(Collider& c);
    void Remove(Collider& c, bool reportExits);
    void MarkDirty() { dirty_ = true; }
    // Membership changes need a new tree; moves only a refit.
    void MarkMembershipChanged() {
        dirty_ = true;
        rebuild_ = true;
    }
    void EnsureSynced();
    InstanceId BodyId(const GameObject* go) const;
    void AddBody(const GameObject& go);
    void RemoveBody(const GameObject& go);
    void FindPairs(std::vector<Pair>& out);
    Pair* FindPair(const PairKey& key);
    void DeliverEnter(const PairKey& key);
    void DeliverExit(const Pair& p);

    std::vector<Entry> entries_;
    std::vector<Bounds> boxes_;                   // per entry, as of the last sync
    std::vector<OrientedBox> shapes_;             // the same, turned
    std::unordered_map<InstanceId, int> bodies_;  // objects with live PhysicsBody components
    std::vector<Pair> pairs_;                     // sorted by key
    AabbTree tree_;
    bool dirty_ = true;
    bool rebuild_ = true;
    int refits_ = 0;
    std::int64_t syncedFrame_ = -1;
    std::uint64_t steps_ = 0;
    std::uint64_t syncedStep_ = 0;
};

}  // namespace engine

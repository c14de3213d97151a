/*
 * Keeps the list of Target objects inside the local role's reach box and picks one as the nearest.
 * The trigger callbacks feed it: an entry is compared with the current nearest alone, while the
 * exit of a marked or nearest object drops it and scans the whole list again. InitOpRangeComp has
 * to run before distances mean anything, as it supplies the owner and the reach.
 */
#include "world/actors/OpRangeComp.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/platform/Log.h"
#include "world/actors/Role.h"
#include "world/actors/Target.h"

void OpRangeComp::InitOpRangeComp(Role& owner, float length) {
    role = &owner;
    opDistance = length;
    const engine::Vector3 size = owner.GetRoleSize();
    auto* box = GetComponent<engine::BoxCollider>();
    if (box == nullptr) {
        engine::Log::Error("reach box without a box collider: " + gameObject().name());
        return;
    }
    box->isTrigger = true;
    box->SetSize(engine::Vector3(size.x, size.y, length) / 100.0f);
    const engine::Vector3 scale = owner.transform().lossyScale();
    // Both are divisors below; a zero or non-finite one would put the box at a point that is not a
    // number.
    if (scale.y == 0.0f || scale.z == 0.0f || !std::isfinite(scale.y) || !std::isfinite(scale.z)) {
        engine::Log::Warning("reach box left at the role's feet: world scale without height or depth on " +
                             owner.gameObject().name());
        return;
    }
    float centreY = 0.0f;
    if (auto* own = owner.GetComponent<engine::BoxCollider>()) centreY = own->bounds().center.y;
    // The parent multiplies local offsets by its scale, so they are divided by it first: with
    // length 20 and scale.z 2 the local z is 5, which comes out as 10 in the world, half the
    // reach.
    transform().SetLocalPosition(engine::Vector3(0.0f, centreY / scale.y, length * 0.5f / scale.z));
}

void OpRangeComp::Start() {
    targetsInCollider.clear();
}

// Measured on the ground, since the height difference is removed. Without an owner the answer is
// infinity, so the rescan finds nothing within reach.
float OpRangeComp::GetDistance2Role(const engine::GameObject& obj) const {
    const Role* owner = role.Get();
    if (owner == nullptr) return std::numeric_limits<float>::infinity();
    const engine::Vector3 from = owner->transform().position();
    engine::Vector3 to = obj.transform().position();
    to.y = from.y;
    return engine::Distance(from, to);
}

void OpRangeComp::MarkNearest(engine::GameObject& obj) {
    nearestTarget = &obj;
    if (auto* target = obj.GetComponent<Target>()) target->BecomeTarget();
}

void OpRangeComp::SetNearestTarget(engine::GameObject& newInRangeObj) {
    engine::GameObject* nearest = nearestTarget.Get();
    // A tie goes to the newcomer; the displaced one keeps its mark.
    if (nearest == nullptr || GetDistance2Role(*nearest) >= GetDistance2Role(newInRangeObj)) {
        MarkNearest(newInRangeObj);
    }
}

// Starts from opDistance, so an object exactly at the reach does not count. With distances 5, 3, 3
// in order of entry the third is taken. If none qualifies, nearestTarget is left as it was.
void OpRangeComp::SetNearestTarget() {
    if (targetsInCollider.empty()) return;
    engine::GameObject* best = nullptr;
    float bestDistance = opDistance;
    for (auto it = targetsInCollider.end(); it != targetsInCollider.begin();) {
        --it;
        engine::GameObject* obj = it->Get();
        if (obj == nullptr) {
            // Erasing returns the position after the gap, and the --it at the top then moves on to
            // the entry before it.
            it = targetsInCollider.erase(it);
            continue;
        }
        // Strictly closer: among equals the later entry, met first, stays.
        const float d = GetDistance2Role(*obj);
        if (d < bestDistance) {
            best = obj;
            bestDistance = d;
        }
    }
    if (best != nullptr) MarkNearest(*best);
}

void OpRangeComp::OnTriggerEnter(engine::Collider& other) {
    engine::GameObject& obj = other.gameObject();
    if (obj.GetComponent<Target>() == nullptr) return;
    // One object may enter more than once, for instance with several colliders; it is listed a
    // single time.
    const bool known = std::any_of(targetsInCollider.begin(), targetsInCollider.end(),
                                   [&obj](const auto& h) { return h.Get() == &obj; });
    if (!known) targetsInCollider.emplace_back(obj);
    SetNearestTarget(obj);
    // Comes last, when the list and the nearest already include the newcomer.
    if (Role* owner = role.Get()) owner->AutoPickUp();
}

void OpRangeComp::OnTriggerExit(engine::Collider& other) {
    engine::GameObject& obj = other.gameObject();
    const auto it = std::find_if(targetsInCollider.begin(), targetsInCollider.end(),
                                 [&obj](const auto& h) { return h.Get() == &obj; });
    if (it == targetsInCollider.end()) return;
    // Taken out before the rescan, which could otherwise choose the object that just left.
    targetsInCollider.erase(it);
    Target* target = obj.GetComponent<Target>();
    // A displaced object keeps its mark, so leaving with one also cancels it and rescans, even
    // when another is the nearest.
    if ((target != nullptr && target->IsBeTarget()) || nearestTarget.Get() == &obj) {
        if (target != nullptr) target->CancelTarget();
        nearestTarget = nullptr;
        SetNearestTarget();
    }
}

void OpRangeComp::ClearTargets() {
    // Goes through the whole list because more than one entry can carry a mark.
    for (auto& h : targetsInCollider) {
        if (engine::GameObject* obj = h.Get()) {
            if (auto* target = obj->GetComponent<Target>()) target->CancelTarget();
        }
    }
    targetsInCollider.clear();
    nearestTarget = nullptr;
}

void OpRangeComp::RegisterType() {
    engine::ComponentRegistry::Register<OpRangeComp>("OpRangeComp");
}

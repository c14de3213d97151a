/*
 * Lays copies of a list of items along a spline, evenly spaced or as a chain with tilted odd
 * links. Both Init versions take the same path: CopyCount sets the number, CopyItem makes each
 * copy, k over a divisor gives the spline parameter t, and Face turns the copy. No record of the
 * copies is kept, so a second Init would lay a second set.
 */
#include "world/decor/SplineDecorator.h"

#include <algorithm>
#include <string>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/platform/Log.h"
#include "world/decor/SplineDecoratorChain.h"

int SplineDecorator::CopyCount() const {
    if (frequency <= 0 || items.empty() || !spline.IsAlive()) return 0;
    // Multiplied in 64 bits so a huge frequency reaches the cap check instead of overflowing.
    // Frequency 200 with 3 items wants 600 and gets 512, so the last pass stops after its second
    // item.
    const long long wanted = static_cast<long long>(frequency) * static_cast<long long>(items.size());
    if (wanted > kMaxCopies) {
        engine::Log::Warning("spline decorator " + gameObject().name() + " capped at " +
                             std::to_string(kMaxCopies) + " copies of " + std::to_string(wanted));
        return kMaxCopies;
    }
    return static_cast<int>(wanted);
}

// Wraps k around the list. The list must not be empty, which a nonzero CopyCount ensures.
engine::GameObject* SplineDecorator::Item(int k) const {
    return items[static_cast<std::size_t>(k) % items.size()].Get();
}

engine::GameObject* SplineDecorator::CopyItem(int k) const {
    const engine::GameObject* item = Item(k);
    if (item == nullptr) return nullptr;
    if (transform().IsChildOf(item->transform())) {
        // Copying its own branch would copy the decorator, which copies again.
        engine::Log::Warning("spline decorator " + gameObject().name() + " skips its own branch " +
                             item->name());
        return nullptr;
    }
    engine::GameObject* copy = engine::Object::Instantiate(*item);
    if (copy != nullptr) copy->SetActive(true);
    return copy;
}

void SplineDecorator::Face(engine::GameObject& copy, float t) const {
    if (!lookForward) return;
    const engine::BezierSpline& s = *spline.Get();
    // The copy must already stand at the point for t, because LookAt aims from its position to one
    // direction vector further on.
    copy.transform().LookAt(s.GetPoint(t) + s.GetDirection(t));
}

void SplineDecorator::Init() {
    const int n = CopyCount();
    if (n == 0) return;
    // On a loop t = 1 would fall on the start again, so 4 copies take 0, 0.25, 0.5, 0.75; on an
    // open spline they take 0, 1/3, 2/3, 1. A lone copy divides by 1, not 0.
    const float divisor = static_cast<float>(spline->loop() || n == 1 ? n : n - 1);
    for (int k = 0; k < n; ++k) {
        engine::GameObject* copy = CopyItem(k);
        // A skipped item leaves a gap; the others keep their places.
        if (copy == nullptr) continue;
        const float t = static_cast<float>(k) / divisor;
        copy->transform().SetParent(&transform(), false);
        // The spline's point in the decorator's own space, so its placement moves the copies once.
        copy->transform().SetLocalPosition(transform().InverseTransformPoint(spline->GetPoint(t)));
        Face(*copy, t);
    }
}

void SplineDecoratorChain::Init() {
    const int n = CopyCount();
    if (n == 0) return;
    // Links spread from the start to the end point instead of piling up there.
    const float divisor = std::max(0.75f, static_cast<float>(n - 1));
    for (int k = 0; k < n; ++k) {
        engine::GameObject* copy = CopyItem(k);
        if (copy == nullptr) continue;
        const float t = static_cast<float>(k) / divisor;
        copy->transform().SetPosition(spline->GetPoint(t));
        Face(*copy, t);
        if (k % 2 == 1) {
            if (engine::Transform* link = copy->transform().Find("default")) {
                // Read after Face, so the heading in y and z survives and only x is replaced.
                const engine::Vector3 angles = link->eulerAngles();
                link->SetRotation(engine::Euler(90.0f, angles.y, angles.z));
            }
        }
        // Links are placed in world space first and parented last.
        copy->transform().SetParent(&transform(), true);
    }
}

namespace {
template <class T>
void BindDecoratorFields(engine::FieldBinder<T>& b) {
    b.Field("spline", &T::spline)
        .Field("frequency", &T::frequency)
        .Field("lookForward", &T::lookForward)
        .Field("items", &T::items);
}
}  // namespace

void SplineDecorator::RegisterTypes() {
    engine::ComponentRegistry::Register<SplineDecorator>(
        "SplineDecorator", [](engine::FieldBinder<SplineDecorator>& b) { BindDecoratorFields(b); });
    engine::ComponentRegistry::Register<SplineDecoratorChain>(
        "SplineDecoratorChain", [](engine::FieldBinder<SplineDecoratorChain>& b) { BindDecoratorFields(b); });
}

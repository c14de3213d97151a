/*
 * Holds bounce planes by slot number; slots that SetPlane skips over while growing the list stay
 * empty, and callers must expect null for them.
 */
#include "engine/particles/ParticleCollision.h"

namespace engine {

Transform* ParticleCollision::GetPlane(int index) const {
    if (index < 0 || index >= planeCount()) return nullptr;
    return planes_[static_cast<std::size_t>(index)].Get();
}

void ParticleCollision::SetPlane(int index, Transform* plane) {
    if (index < 0) return;
    if (index >= planeCount()) planes_.resize(static_cast<std::size_t>(index) + 1);
    planes_[static_cast<std::size_t>(index)] = Handle<Transform>(plane);
}

}  // namespace engine

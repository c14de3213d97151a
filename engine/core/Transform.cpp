/*
 * Stores only local position, rotation and scale, and works out world values by walking the parent
 * chain, so moving a parent moves its subtree with nothing to update. World setters go the other
 * way, converting the value into the parent's frame before storing it. The hierarchy calls keep
 * each parent pointer and the matching child list in step, and SetParent also passes the change on
 * to the engine's scene and active state.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Log.h"

namespace engine {
namespace {

// A zero scale axis collapses points; dividing by it must not make infinities.
float SafeDivide(float a, float b) {
    // Only an exact zero is caught: (6,4,2) by (2,0,1) gives (3,0,2).
    return b == 0.0f ? 0.0f : a / b;
}
Vector3 SafeDivide(const Vector3& a, const Vector3& b) {
    return {SafeDivide(a.x, b.x), SafeDivide(a.y, b.y), SafeDivide(a.z, b.z)};
}

}  // namespace

Vector3 Transform::TransformPoint(const Vector3& local) const {
    Vector3 p = local;
    for (const Transform* t = this; t != nullptr; t = t->parent_) {
        // Scale, then rotation, then offset, one level at a time up to the root. With scale 2, no
        // turn and position (5,0,0), local (1,0,0) becomes (7,0,0).
        p = t->localPosition_ + t->localRotation_ * (t->localScale_ * p);
    }
    return p;
}

// From the root down, without a list: widgets call it for every move.
Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
    const Vector3 p = parent_ != nullptr ? parent_->InverseTransformPoint(world) : world;
    // Undoes TransformPoint in reverse order: (7,0,0) less (5,0,0), divided by 2, is (1,0,0)
    // again. An axis of zero scale comes back as 0, so the original value there is lost.
    return SafeDivide(glm::inverse(localRotation_) * (p - localPosition_), localScale_);
}

Vector3 Transform::position() const {
    // An object's own rotation and scale do not move its origin, so the walk starts at the parent.
    return parent_ != nullptr ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(const Vector3& p) {
    localPosition_ = parent_ != nullptr ? parent_->InverseTransformPoint(p) : p;
}

Quaternion Transform::rotation() const {
    Quaternion r = localRotation_;
    // The parent's turn goes on the left, so it is applied after the child's.
    for (const Transform* t = parent_; t != nullptr; t = t->parent_) r = t->localRotation_ * r;
    return r;
}

void Transform::SetRotation(const Quaternion& q) {
    // Takes the parents' rotation out of q; normalizing keeps rounding errors from building up. A
    // root stores q as given.
    localRotation_ = parent_ != nullptr ? glm::normalize(glm::inverse(parent_->rotation()) * q) : q;
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    SetPosition(p);
    SetRotation(q);
}

Vector3 Transform::lossyScale() const {
    Vector3 s = localScale_;
    for (const Transform* t = parent_; t != nullptr; t = t->parent_) s *= t->localScale_;
    return s;
}

void Transform::Translate(const Vector3& delta, Space space) {
    // In Self space delta is turned but not scaled, so its length stays in world units.
    SetPosition(position() + (space == Space::Self ? rotation() * delta : delta));
}

void Transform::Rotate(const Vector3& axis, float degrees, Space space) {
    const Quaternion turn = AngleAxis(degrees, axis);
    if (space == Space::World) {
        SetRotation(glm::normalize(turn * rotation()));
    } else {
        // Multiplying on the right turns about the object's own axes, so the parents need not be
        // consulted; a world turn goes on the left of the world rotation.
        localRotation_ = glm::normalize(localRotation_ * turn);
    }
}

void Transform::Rotate(const Vector3& eulerDegrees, Space space) {
    const Quaternion turn = Euler(eulerDegrees);
    if (space == Space::World) {
        SetRotation(glm::normalize(turn * rotation()));
    } else {
        localRotation_ = glm::normalize(localRotation_ * turn);
    }
}

void Transform::LookAt(const Vector3& worldPoint, const Vector3& worldUp) {
    const Vector3 dir = worldPoint - position();
    // Compares squared length, so points closer than about 1e-6 are ignored: they give no usable
    // direction.
    if (SqrMagnitude(dir) < 1e-12f) return;
    SetRotation(LookRotation(dir, worldUp));
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // During a teardown the set of objects to free is fixed: a dying object
    // cannot leave its tree, and a live one cannot join it.
    if (gameObject().destroying_ || (parent != nullptr && parent->gameObject().destroying_)) {
        Log::Error("SetParent refused: " + GetPath() + " or its new parent is being destroyed");
        return;
    }
    // A loop would make the walks up the parents endless. IsChildOf counts the object itself, so
    // parenting to itself is refused too.
    if (parent != nullptr && parent->IsChildOf(*this)) {
        Log::Error("SetParent refused: the new parent is inside " + GetPath());
        return;
    }
    // Read before the links change, since these values depend on the old parents.
    const Vector3 wp = position();
    const Quaternion wr = rotation();
    const Vector3 ws = lossyScale();
    if (parent_ != nullptr) std::erase(parent_->children_, this);
    parent_ = parent;
    if (parent_ != nullptr) parent_->children_.push_back(this);
    if (worldPositionStays) {
        SetPosition(wp);
        SetRotation(wr);
        // World scale 6 under a parent of scale 2 gives local 3; a zero axis in the parent gives
        // 0.
        localScale_ = parent_ != nullptr ? SafeDivide(ws, parent_->lossyScale()) : ws;
    }
    Engine* e = Engine::Current();
    // The new links stand without an engine; only the scene and active updates are left out.
    if (e == nullptr) return;
    // The subtree joins its new parent's scene; an object made a root keeps the scene it had.
    if (parent_ != nullptr) e->SetSceneTree(gameObject(), parent_->gameObject().sceneId_);
    e->SetActiveTree(gameObject(), parent_ == nullptr || parent_->gameObject().activeInHierarchy());
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_ != nullptr) t = t->parent_;
    return *t;
}

bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t != nullptr; t = t->parent_) {
        if (t == &other) return true;
    }
    return false;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<std::size_t>(index)];
}

// Empty steps are skipped, so "Body//Hand" equals "Body/Hand", and an empty path gives this
// transform. The first child of a name is taken without going back: if two are called "A" and only
// the second holds "B", "A/B" is null.
Transform* Transform::Find(std::string_view path) const {
    const Transform* t = this;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view step = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        if (step.empty()) continue;
        const auto it = std::find_if(t->children_.begin(), t->children_.end(),
                                     [&](const Transform* c) { return c->gameObject().name() == step; });
        if (it == t->children_.end()) return nullptr;
        t = *it;
    }
    return const_cast<Transform*>(t);
}

int Transform::GetSiblingIndex() const {
    // Roots have no sibling list here and report 0.
    if (parent_ == nullptr) return 0;
    const auto& v = parent_->children_;
    return static_cast<int>(std::find(v.begin(), v.end(), this) - v.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (parent_ == nullptr) return;
    auto& v = parent_->children_;
    // Taken out first, so the index counts the other siblings: moving a to 1 in a, b, c gives b,
    // a, c. The clamp then allows the end position as well.
    std::erase(v, this);
    const auto at = static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(v.size())));
    v.insert(v.begin() + static_cast<std::ptrdiff_t>(at), this);
}

void Transform::SetAsLastSibling() {
    // The clamp in SetSiblingIndex brings this down to the end of the list.
    SetSiblingIndex(std::numeric_limits<int>::max());
}
void Transform::SetAsFirstSibling() {
    SetSiblingIndex(0);
}

std::string Transform::GetPath() const {
    std::string path = gameObject().name();
    for (const Transform* t = parent_; t != nullptr; t = t->parent_)
        path = t->gameObject().name() + "/" + path;
    return path;
}

}  // namespace engine

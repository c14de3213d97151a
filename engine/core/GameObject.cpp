/*
 * Implements scene objects on top of the current Engine, which creates them, switches their
 * subtrees on and off and destroys their components. Calls that need the engine to act go through
 * RequireEngine and throw std::logic_error without one, whereas lookups then return an empty
 * result. The typed queries of the header run on the two Impl walks here, whose callback returns
 * false to stop.
 */
#include "engine/core/GameObject.h"

#include <stdexcept>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/platform/Log.h"

namespace engine {
namespace {

Engine& RequireEngine() {
    Engine* e = Engine::Current();
    if (e == nullptr) throw std::logic_error("no engine exists");
    return *e;
}

}  // namespace

// Only Engine can make a PassKey, so objects come from the engine although this constructor is
// public.
GameObject::GameObject(PassKey, std::string name) : name_(std::move(name)) {}

GameObject::~GameObject() = default;

GameObject& GameObject::Create(std::string name) {
    return RequireEngine().NewObject(std::move(name));
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active || destroying_) return;
    activeSelf_ = active;
    const Transform* p = transform_->parent();
    // The flag tells whether everything above is active, and a root counts as being so. Under an
    // inactive parent it is false even though activeSelf_ has just become true.
    RequireEngine().SetActiveTree(*this, p == nullptr || p->gameObject().activeInHierarchy_);
}

Scene GameObject::scene() const {
    const Engine* e = Engine::Current();
    if (e == nullptr) return {};
    const auto* rec = e->FindScene(sceneId_);
    return rec != nullptr ? Scene(rec->handle, rec->name) : Scene();
}

void GameObject::RemoveComponent(Component& c) {
    if (&c.gameObject() != this) return;
    // Other methods, such as SetActive and Find, use transform_ without a null check, so it must
    // stay.
    if (&c == transform_) {
        Log::Error("the Transform of an object cannot be removed");
        return;
    }
    RequireEngine().DestroyComponentNow(c);
}

void GameObject::Attach(std::unique_ptr<Component> c, bool awakeNow) {
    Engine& e = RequireEngine();
    Component& ref = *c;
    // Must be set before Awaken, because a component's GetComponent and related lookups go through
    // this pointer.
    ref.gameObject_ = this;
    components_.push_back(std::move(c));
    ++componentsVersion_;
    e.RegisterComponent(ref);
    if (awakeNow) {
        // Awake may destroy the component or its object at once.
        const Handle<Component> self(ref);
        e.Awaken(ref);
        // If Awake destroyed the component, ref dangles; the handle is then empty and the refresh
        // is skipped.
        if (Component* alive = self.Get()) e.RefreshLive(*alive);
    }
}

GameObject* GameObject::ParentObject() const {
    Transform* p = transform_->parent();
    return p != nullptr ? &p->gameObject() : nullptr;
}

bool GameObject::VisitSubtreeImpl(bool includeInactive,
                                  const std::function<bool(const GameObject&)>& fn) const {
    // Returns true, not false: the inactive branch is skipped, but the walk goes on with its
    // siblings. Nothing below it needs a look, as an object under an inactive one is inactive too.
    if (!includeInactive && !activeInHierarchy_) return true;
    if (!fn(*this)) return false;
    for (const Transform* child : transform_->children()) {
        // A false passes up through all levels, so one stop ends the whole walk and not just this
        // branch.
        if (!child->gameObject().VisitSubtreeImpl(includeInactive, fn)) return false;
    }
    return true;
}

void GameObject::VisitAllImpl(const std::function<bool(GameObject&)>& fn) {
    const Engine* e = Engine::Current();
    if (e == nullptr) return;
    for (const auto& [id, go] : e->objects_) {
        if (go->destroying_) continue;
        if (!fn(*go)) return;
    }
}

GameObject* GameObject::Find(std::string_view path) {
    const Engine* e = Engine::Current();
    if (e == nullptr) return nullptr;
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    // "/mall/UIPanels/shop" gives first "mall" and rest "UIPanels/shop"; a plain "mall" has no
    // slash, so first is the whole path and rest is empty.
    const auto slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    const std::string_view rest =
        slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    // The active scene is searched first, so it wins when both scenes have a match.
    for (int sceneId : {e->activeSceneId_, e->keptSceneId_}) {
        for (GameObject* root : e->Roots(sceneId)) {
            if (root->name_ != first || !root->activeInHierarchy_) continue;
            Transform* t = rest.empty() ? root->transform_ : root->transform_->Find(rest);
            // The target can be inactive under an active root, hence the second check. A miss
            // moves on to the next root, since several roots may share a name.
            if (t != nullptr && t->gameObject().activeInHierarchy_) return &t->gameObject();
        }
    }
    return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    VisitAll([&](GameObject& go) {
        if (go.activeInHierarchy_ && go.tag_ == tag) out.push_back(&go);
        return true;
    });
    return out;
}

}  // namespace engine

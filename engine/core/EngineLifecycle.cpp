// Object and component lifecycle of the engine: creation, activation,
// destruction and scene membership.
#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Log.h"

namespace engine {
namespace {

// Lists go first and parents before their children; teardown relies on this when it walks the list
// backwards to reach children first.
void CollectSubtree(GameObject& go, std::vector<GameObject*>& out) {
    out.push_back(&go);
    for (Transform* child : go.transform().children()) CollectSubtree(child->gameObject(), out);
}

// Handles rather than pointers, so a component destroyed by a callback in mid-walk reads as null;
// components added meanwhile are not in the copy.
std::vector<Handle<Component>> Snapshot(const GameObject& go) {
    std::vector<Handle<Component>> out;
    out.reserve(go.components().size());
    for (const auto& c : go.components()) out.emplace_back(c.get());
    return out;
}

}  // namespace

GameObject& Engine::NewObject(std::string name) {
    auto owned = std::make_unique<GameObject>(GameObject::PassKey{}, std::move(name));
    GameObject& go = *owned;
    // New objects join the active scene, which ApplySceneLoad switches before it builds the
    // layout.
    go.sceneId_ = activeSceneId_;
    auto t = std::make_unique<Transform>();
    t->gameObject_ = &go;
    // Marks the Transform as woken so that Awaken skips it; RefreshLive in turn never lets it
    // become live.
    t->awoken_ = true;
    go.transform_ = t.get();
    go.transformComponent_ = t.get();
    go.components_.push_back(std::move(t));
    objects_.emplace(go.GetInstanceID(), std::move(owned));
    return go;
}

void Engine::Awaken(Component& c) {
    // On an inactive object nothing happens, and SetActiveTree tries again on activation. enabled_
    // is not asked: a disabled component still gets Awake, but no OnEnable.
    if (c.awoken_ || c.destroying_ || !c.gameObject_->activeInHierarchy_) return;
    c.awoken_ = true;
    CallHook(c, &Component::Awake);
}

void Engine::QueueStart(Component& c) {
    if (c.started_ || c.startQueued_) return;
    c.startQueued_ = true;
    startQueue_.emplace_back(&c);
}

void Engine::RefreshLive(Component& c) {
    if (!c.IsAlive()) return;
    const bool live = !c.destroying_ && c.awoken_ && c.enabled_ && c.gameObject_->activeInHierarchy_ &&
                      dynamic_cast<Transform*>(&c) == nullptr;
    if (live == c.live_) return;
    // Stored before the hook runs, so a nested call that finds the same state returns early and no
    // hook is repeated.
    c.live_ = live;
    const Handle<Component> self(c);
    if (live) {
        QueueStart(c);
        CallHook(c, &Component::OnEnable);
    } else {
        CallHook(c, &Component::OnDisable);
    }
    // The hook may have destroyed it at once; its removal has been reported then.
    if (self) NotifyModules([&](EngineModule& m) { m.OnComponentLiveChanged(c, live); });
}

void Engine::ActivateTree(GameObject& go) {
    std::vector<GameObject*> tree;
    CollectSubtree(go, tree);
    std::vector<Handle<GameObject>> handles(tree.begin(), tree.end());
    for (auto& h : handles) {
        GameObject* obj = h.Get();
        if (obj == nullptr || !obj->activeInHierarchy_) continue;
        for (auto& ch : Snapshot(*obj)) {
            if (Component* c = ch.Get()) Awaken(*c);
            // Looked up again, as Awake may have destroyed the component. Each component gets
            // Awake and OnEnable before the next one wakes.
            if (Component* c = ch.Get()) RefreshLive(*c);
        }
    }
}

void Engine::SetActiveTree(GameObject& go, bool parentActive) {
    const bool now = parentActive && go.activeSelf_;
    // When the parent is switched on but activeSelf_ is false, now stays false and the whole
    // branch is left untouched.
    if (now == go.activeInHierarchy_ || go.destroying_) return;
    go.activeInHierarchy_ = now;
    Handle<GameObject> self(go);
    for (auto& ch : Snapshot(go)) {
        Component* c = ch.Get();
        if (c == nullptr) continue;
        // Comes before RefreshLive, so routines are stopped by the time OnDisable is called.
        if (!now) StopRoutines(*c);
        if (now) Awaken(*c);
        if (Component* still = ch.Get()) RefreshLive(*still);
    }
    if (!self) return;
    NotifyModules([&](EngineModule& m) { m.OnActiveChanged(go, now); });
    std::vector<Handle<GameObject>> children;
    for (Transform* t : go.transform().children()) children.emplace_back(&t->gameObject());
    for (auto& h : children) {
        // A child moved elsewhere by a callback follows its new parent instead.
        if (GameObject* child = h.Get(); child != nullptr && child->transform().parent() == &go.transform()) {
            // Reads the flag afresh, since a callback may have switched go again after now was
            // computed.
            SetActiveTree(*child, go.activeInHierarchy_);
        }
    }
}

void Engine::RequestDestroy(Object& obj, float delay) {
    // At time 10 a delay of 2 gives 12; a zero or negative delay gives -1, which is already due at
    // the next end of frame.
    const double due = delay > 0.0f ? time_ + delay : -1.0;
    destroyQueue_.push_back({Handle<Object>(obj), due});
}

void Engine::DestroyNow(Object& obj) {
    if (auto* go = dynamic_cast<GameObject*>(&obj)) {
        DestroyObjectNow(*go);
    } else if (auto* c = dynamic_cast<Component*>(&obj)) {
        if (dynamic_cast<Transform*>(c) != nullptr) {
            Log::Error("the Transform of an object cannot be destroyed; destroy the object");
            return;
        }
        DestroyComponentNow(*c);
    }
}

// Tears the subtree down in passes: OnDisable for live components throughout, then OnDestroy for
// woken ones, then module notices and dead marks, and last the freeing. Both component hooks thus
// run while all objects of the tree still exist.
void Engine::DestroyObjectNow(GameObject& go) {
    if (go.destroying_) return;
    std::vector<GameObject*> tree;
    CollectSubtree(go, tree);
    // Marked before the first callback, so a nested destroy of any object or component in the tree
    // returns early and cannot erase from the lists being walked.
    for (GameObject* o : tree) o->destroying_ = true;

    // Index loops: a callback may add components to an object being torn down.
    for (GameObject* o : tree) {
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            if (c.live_) {
                c.live_ = false;
                CallHook(c, &Component::OnDisable);
                NotifyModules([&](EngineModule& m) { m.OnComponentLiveChanged(c, false); });
            }
            DropOwner(c);
        }
    }
    for (GameObject* o : tree) {
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            if (c.awoken_ && dynamic_cast<Transform*>(&c) == nullptr) CallHook(c, &Component::OnDestroy);
        }
    }
    for (GameObject* o : tree) {
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            c.destroying_ = true;
            ++o->componentsVersion_;
            DropOwner(c);  // timers a callback added during teardown
            NotifyModules([&](EngineModule& m) { m.OnComponentRemoved(c); });
            RemoveTick(c);
            c.MarkDead();
        }
    }
    for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
        GameObject* o = *it;
        NotifyModules([&](EngineModule& m) { m.OnObjectDestroyed(*o); });
        o->MarkDead();
    }
    // The parent outlives go, so its child list must drop the pointer before the object is freed.
    if (Transform* p = go.transform().parent()) std::erase(p->children_, &go.transform());
    go.transform().parent_ = nullptr;
    for (auto it = tree.rbegin(); it != tree.rend(); ++it) objects_.erase((*it)->GetInstanceID());
}

void Engine::DestroyComponentNow(Component& c) {
    if (c.destroying_ || !c.IsAlive()) return;
    GameObject& go = *c.gameObject_;
    if (go.destroying_) return;  // the object's teardown takes care of it
    c.destroying_ = true;
    ++go.componentsVersion_;
    // A hook may destroy the whole object at once; its teardown then finishes c.
    const Handle<Component> self(c);
    if (c.live_) {
        c.live_ = false;
        CallHook(c, &Component::OnDisable);
        // self is a local handle, so this test works even when OnDisable has had c and go freed.
        if (!self) return;
        NotifyModules([&](EngineModule& m) { m.OnComponentLiveChanged(c, false); });
    }
    DropOwner(c);
    if (c.awoken_) {
        c.awoken_ = false;  // so an object teardown started inside OnDestroy does not repeat it
        CallHook(c, &Component::OnDestroy);
        if (!self) return;
    }
    // Repeated for timers or routines that OnDestroy started.
    DropOwner(c);
    NotifyModules([&](EngineModule& m) { m.OnComponentRemoved(c); });
    RemoveTick(c);
    c.MarkDead();
    auto& list = go.components_;
    // Searched only now, because hooks may have changed the list and moved c to another index.
    // Erasing the entry frees c, so it has to come last.
    const auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &c; });
    if (it != list.end()) list.erase(it);
}

void Engine::SetSceneTree(GameObject& go, int sceneId) {
    go.sceneId_ = sceneId;
    for (Transform* child : go.transform().children()) SetSceneTree(child->gameObject(), sceneId);
}

void Engine::KeepAcrossScenes(GameObject& go) {
    // ApplySceneLoad gathers roots by the old scene's id, so a root moved to the kept scene
    // outlives the change.
    SetSceneTree(go, keptSceneId_);
}

std::vector<GameObject*> Engine::Roots(int sceneId) const {
    std::vector<GameObject*> out;
    for (const auto& [id, go] : objects_) {
        if (go->sceneId_ == sceneId && go->transform().parent() == nullptr && !go->destroying_) {
            out.push_back(go.get());
        }
    }
    return out;
}

}  // namespace engine

// Scene records and scene changes of the engine.
#include <algorithm>

#include "engine/core/AsyncOperation.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Template.h"
#include "engine/core/TemplateInstantiator.h"
#include "engine/platform/Log.h"

namespace engine {

int Engine::NewScene(std::string name) {
    // Handles count up from 1 and are not reused, so an old one cannot match a newer scene.
    const int handle = ++sceneSeq_;
    scenes_.push_back({handle, std::move(name)});
    return handle;
}

// The pointer leads into scenes_ and holds only until a scene is added or erased.
const Engine::SceneRecord* Engine::FindScene(int handle) const {
    const auto it = std::find_if(scenes_.begin(), scenes_.end(),
                                 [&](const SceneRecord& r) { return r.handle == handle; });
    return it != scenes_.end() ? &*it : nullptr;
}

Scene Engine::activeScene() const {
    const SceneRecord* r = FindScene(activeSceneId_);
    return r != nullptr ? Scene(r->handle, r->name) : Scene();
}

bool Engine::RequestSceneLoad(std::string_view name, std::shared_ptr<AsyncOperation> op) {
    auto fail = [&](const std::string& line) {
        Log::Error(line);
        // Marked done as well as failed, so a refused operation does not stay pending.
        if (op) {
            op->done_ = true;
            op->failed_ = true;
        }
        return false;
    };
    if (!SceneManager::SceneExists(name)) return fail("scene not found: " + std::string(name));
    // Loaded at request time, so a bad layout is reported to the caller at once, and the shared
    // pointer keeps a good one for the activation.
    auto layout = Resources::Load<Template>("Scenes/" + std::string(name));
    if (!layout || !layout->isScene()) return fail("scene layout is invalid: " + std::string(name));
    if (!op) {
        // A later direct request in the same frame wins.
        std::erase_if(loads_, [](const PendingLoad& l) { return !l.op; });
    }
    loads_.push_back({std::string(name), std::move(layout), std::move(op), frameCount_});
    return true;
}

void Engine::RunSceneLoads() {
    // Taken out first: callbacks run by a load may request another, which then lands in the
    // emptied loads_ and waits for the next frame.
    std::vector<PendingLoad> pending = std::move(loads_);
    loads_.clear();
    for (PendingLoad& load : pending) {
        if (!load.op) {
            ApplySceneLoad(load);
            continue;
        }
        AsyncOperation& op = *load.op;
        // An operation requested during Update of frame 5 with progress below 0.9 is raised to 0.9
        // at the end of that frame, and can activate at the end of frame 6 at the earliest.
        if (op.progress_ < 0.9f) {
            // The layout is read; what remains is the activation.
            op.progress_ = 0.9f;
            loads_.push_back(std::move(load));
        } else if (op.allowSceneActivation && frameCount_ > load.requestFrame) {
            ApplySceneLoad(load);
        } else {
            loads_.push_back(std::move(load));
        }
    }
}

void Engine::ApplySceneLoad(const PendingLoad& load) {
    const int old = activeSceneId_;
    // Switched before the teardown, so objects that an OnDestroy creates join the new scene and
    // are not swept away with the old.
    activeSceneId_ = NewScene(load.name);
    // Handles: an OnDestroy may destroy another root at once.
    const std::vector<GameObject*> roots = Roots(old);
    const std::vector<Handle<GameObject>> doomed(roots.begin(), roots.end());
    for (const Handle<GameObject>& root : doomed) {
        if (GameObject* go = root.Get()) DestroyObjectNow(*go);
    }
    std::erase_if(scenes_, [&](const SceneRecord& r) { return r.handle == old; });
    TemplateInstantiator::InstantiateScene(*load.layout);
    if (load.op) {
        load.op->progress_ = 1.0f;
        load.op->done_ = true;
    }
    const Scene scene = activeScene();
    NotifyModules([&](EngineModule& m) { m.OnSceneChanged(scene); });
}

}  // namespace engine

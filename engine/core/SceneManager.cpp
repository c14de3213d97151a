/*
 * Checks scene names and forwards load requests to the current engine, which carries them out.
 * Without an engine nothing is thrown: a plain load gives false, the active scene is a default,
 * invalid one, and the async load still returns an operation.
 */
#include "engine/core/SceneManager.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Resources.h"
#include "engine/platform/Log.h"

namespace engine {

bool SceneManager::SceneExists(std::string_view name) {
    // A scene name is one path step.
    if (name.empty() || name.find('/') != std::string_view::npos || name == "." || name == "..") return false;
    // "Lobby" is looked up as Scenes/Lobby.json.
    return !Resources::Resolve("Scenes/" + std::string(name), {".json"}).empty();
}

bool SceneManager::LoadScene(std::string_view name) {
    Engine* e = Engine::Current();
    if (e == nullptr) {
        Log::Error("LoadScene without an engine: " + std::string(name));
        return false;
    }
    return e->RequestSceneLoad(name, nullptr);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name) {
    auto op = std::make_shared<AsyncOperation>(std::string(name));
    Engine* e = Engine::Current();
    if (e == nullptr) {
        Log::Error("LoadSceneAsync without an engine: " + std::string(name));
        // Already finished, so a caller polling for the end does not wait forever.
        op->done_ = true;
        op->failed_ = true;
        return op;
    }
    e->RequestSceneLoad(name, op);
    return op;
}

Scene SceneManager::ActiveScene() {
    const Engine* e = Engine::Current();
    return e != nullptr ? e->activeScene() : Scene();
}

}  // namespace engine

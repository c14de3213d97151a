#pragma once

#include <memory>
#include <string_view>

#include "engine/core/AsyncOperation.h"
#include "engine/core/Scene.h"

namespace engine {

// Scenes are layouts at "Scenes/<Name>" below the assets folder. A change
// happens at the end of the frame in which it is asked for: the active
// scene's objects are destroyed (their OnDestroy runs; objects kept with
// DontDestroyOnLoad survive), then the new scene's objects are made and woken.
// An unknown name writes the error line "scene not found: <Name>" and
// changes nothing.
class SceneManager {
  public:
    // Returns false (after the error line) when the scene does not exist.
    static bool LoadScene(std::string_view name);
    // Never null. The layout is read during the end of the requesting frame
    // (progress 0.9); activation follows at the end of a frame in which
    // allowSceneActivation is true, the earliest being the next frame.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
    static Scene ActiveScene();
    static Scene GetActiveScene() { return ActiveScene(); }
    static bool SceneExists(std::string_view name);
};

}  // namespace engine

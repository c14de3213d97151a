#pragma once

#include <string>

namespace engine {

// A background scene load. progress() climbs to 0.9 once the scene is ready
// and stays there while allowSceneActivation is false; once it is true, the
// scene replaces the current one at the end of that frame, progress() becomes
// 1 and isDone() true. A load of an unknown scene is done at once, failed.
class AsyncOperation {
  public:
    explicit AsyncOperation(std::string sceneName) : sceneName_(std::move(sceneName)) {}

    bool allowSceneActivation = true;

    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool failed() const { return failed_; }
    const std::string& sceneName() const { return sceneName_; }

  private:
    friend class Engine;
    friend class SceneManager;
    std::string sceneName_;
    float progress_ = 0.0f;
    bool done_ = false;
    bool failed_ = false;
};

}  // namespace engine

#pragma once

#include <string>

namespace engine {

// Names a loaded scene. Two values are equal when they name the same load
// of a scene (loading "Lobby" again gives a different Scene).
class Scene {
  public:
    Scene() = default;
    Scene(int handle, std::string name) : handle_(handle), name_(std::move(name)) {}

    int handle() const { return handle_; }
    const std::string& name() const { return name_; }
    bool IsValid() const { return handle_ > 0; }

    friend bool operator==(const Scene& a, const Scene& b) { return a.handle_ == b.handle_; }

  private:
    int handle_ = 0;
    std::string name_;
};

}  // namespace engine

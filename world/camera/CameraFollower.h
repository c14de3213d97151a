#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

// Keeps the followed object in view from above: after every frame's updates
// the camera stands over it, shifted back along -z, without smoothing.
class CameraFollower final : public engine::Component {
  public:
    // Before the head-top bars, which project through the moved camera.
    static constexpr int kExecutionOrder = -1000;

    float zOffset = 0.0f;
    float cameraHeight = 100.0f;

    void SetPlayerTransform(engine::GameObject& playerObj);
    void SetCameraHeight(float val);
    engine::Transform* Followed() const { return playerTransform.Get(); }

    int ExecutionOrder() const override { return kExecutionOrder; }
    void Awake() override;
    void LateUpdate() override;

    static void RegisterType();

  private:
    engine::Handle<engine::Transform> playerTransform;
};

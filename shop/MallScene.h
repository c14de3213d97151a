#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/TemplateRef.h"
#include "engine/ui/Button.h"

namespace engine {
class Transform;
}
class CameraFollower;
class DirectionButton;
class GameMainUI;
class LocalRole;

// The shop scene's controller: makes the avatar at the start point, points
// the camera and the direction pad at it, and offers the way back to the lobby.
class MallScene final : public engine::Component {
  public:
    static constexpr float CameraHeight = 120.0f;

    engine::TemplateRef tmpRolePrefab;
    engine::Handle<engine::Transform> roleInitPosition;
    engine::Handle<GameMainUI> mainUI;
    engine::Handle<CameraFollower> cameraFollower;
    engine::Handle<DirectionButton> drtButton;
    engine::Handle<engine::GameObject> uiPropMake;
    engine::Handle<LocalRole> shopRole;
    // Back to the lobby through the loading scene (this scene is in no room).
    engine::Handle<engine::Button> backBtn;

    void InitLocalRole();
    void InitCamera();
    void InitUI();
    void BackToLobby();

    void Awake() override;
    void Start() override;

    static void RegisterType();
};

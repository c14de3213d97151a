/*
 * Sets up the shop scene: creates the avatar from its template, points the camera at it and
 * connects the direction pad and the back button. The avatar has to come first, because the camera
 * and pad steps use it and are skipped without it. The back button does not depend on it, so the
 * player can still leave.
 */
#include "shop/MallScene.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Log.h"
#include "frontend/loading/Loading.h"
#include "shop/LocalRole.h"
#include "shop/MallTrigger.h"
#include "world/camera/CameraFollower.h"
#include "world/hud/DirectionButton.h"
#include "world/hud/GameMainUI.h"

void MallScene::Awake() {
    // A panel left open when the last visit ended must not keep every zone shut.
    MallTrigger::IsInMall = false;
}

void MallScene::Start() {
    InitLocalRole();
    InitCamera();
    InitUI();
}

void MallScene::InitLocalRole() {
    const auto tmpl = tmpRolePrefab.Get();
    engine::GameObject* avatar = tmpl ? Instantiate(tmpl) : nullptr;
    if (avatar == nullptr) {
        engine::Log::Error("missing shop avatar template: " + tmpRolePrefab.path());
        return;
    }
    // Init runs before the avatar is placed and returns the component itself. Without a start
    // marker the avatar stays where it was created.
    shopRole = avatar->AddComponent<LocalRole>().Init();
    if (roleInitPosition) avatar->transform().SetPosition(roleInitPosition->position());
}

void MallScene::InitCamera() {
    if (!cameraFollower || !shopRole) return;
    cameraFollower->SetPlayerTransform(shopRole->gameObject());
    cameraFollower->SetCameraHeight(CameraHeight);
}

void MallScene::InitUI() {
    if (drtButton && shopRole) {
        // The callback holds a handle and tests it on each press, so a press that arrives after
        // the avatar is gone does nothing.
        const engine::Handle<LocalRole> role = shopRole;
        drtButton->RegisterRoleMoveCallBack([role](EDirection drt) {
            if (role) role->Move(drt);
        });
    }
    // The HUD's operate and prop controls are bound to nothing here.
    if (GameMainUI* ui = mainUI.Get()) ui->DisableUseProp();
    if (backBtn) {
        const engine::Handle<MallScene> self(this);
        backBtn->onClick.AddListener([self] {
            if (self) self->BackToLobby();
        });
    }
}

void MallScene::BackToLobby() {
    // Set before the load, so that the name is in place when the loading scene starts.
    Loading::NextSceneName = "Lobby";
    engine::SceneManager::LoadScene("Loading");
}

// Ties the quoted field names to the members that the setup steps read. Those steps test what they
// use, so an empty field skips its step, and an empty avatar template is logged as an error.
void MallScene::RegisterType() {
    engine::ComponentRegistry::Register<MallScene>("MallScene", [](engine::FieldBinder<MallScene>& b) {
        b.Field("tmpRolePrefab", &MallScene::tmpRolePrefab)
            .Field("roleInitPosition", &MallScene::roleInitPosition)
            .Field("mainUI", &MallScene::mainUI)
            .Field("cameraFollower", &MallScene::cameraFollower)
            .Field("drtButton", &MallScene::drtButton)
            .Field("uiPropMake", &MallScene::uiPropMake)
            .Field("backBtn", &MallScene::backBtn);
    });
}

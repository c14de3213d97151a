#include "frontend/SessionFrontend.h"

#include "data/Global.h"
#include "engine/anim/AnimatorSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Log.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UiModule.h"
#include "frontend/boxes/GetPropMsgBox.h"
#include "frontend/boxes/MsgBox.h"
#include "frontend/boxes/MsgBoxManager.h"
#include "frontend/boxes/MsgOkCancelBox.h"
#include "frontend/boxes/RedText.h"
#include "frontend/boxes/Waitting.h"
#include "frontend/debug/DebugPanel.h"
#include "frontend/items/InfoItem.h"
#include "frontend/loading/Loading.h"
#include "frontend/loading/LogoAnimeBehaviour.h"
#include "frontend/lobby/Lobby.h"
#include "frontend/lobby/LobbyUIEvent.h"
#include "frontend/lobby/RoleInfoPanel.h"
#include "frontend/lobby/RoomItem.h"
#include "frontend/lobby/UICreateRoomPanel.h"
#include "frontend/lobby/UIMallPanel.h"
#include "frontend/shop/MallScene.h"
#include "frontend/shop/MallTrigger.h"
#include "frontend/shop/PropMakePanel.h"
#include "frontend/shop/UINormalMall.h"
#include "frontend/sound/SoundManager.h"
#include "net/Client.h"
#include "net/ClientHooks.h"
#include "net/InitScene.h"
#include "net/Login.h"
#include "net/Register.h"
#include "net/RegisterEvent.h"
#include "world/scene/MatchHooks.h"
#include "world/scene/MatchWorld.h"

void SessionFrontend::Install() {
    Client::RegisterType();
    InitScene::RegisterType();
    Register::RegisterType();
    RegisterEvent::RegisterType();
    Login::RegisterType();
    MsgBoxManager::RegisterType();
    MsgBox::RegisterType();
    MsgOkCancelBox::RegisterType();
    Waitting::RegisterType();
    RedText::RegisterType();
    GetPropMsgBox::RegisterType();
    SoundManager::RegisterType();
    Loading::RegisterType();
    LogoAnimeBehaviour::RegisterType();
    DebugPanel::RegisterType();
    // The lobby and its cells.
    InfoItem::RegisterType();
    RoleInfoPanel::RegisterType();
    Lobby::RegisterType();
    RoomItem::RegisterType();
    UICreateRoomPanel::RegisterType();
    UIMallPanel::RegisterType();
    LobbyUIEvent::RegisterType();
    // The shop scene and its panels.
    MallScene::RegisterType();
    MallTrigger::RegisterType();
    UINormalMall::RegisterType();
    PropMakePanel::RegisterType();

    ClientHooks::ShowInfoBox = [](const std::string& title, const std::string& content,
                                  ClientHooks::OkAction ok) {
        if (MsgBoxManager* boxes = MsgBoxManager::Instance()) {
            boxes->ShowMsgBox(EMsgBoxType::Info, MsgParam(title, content, std::move(ok)));
        } else {
            engine::Log::Warning("box not shown, no message-box manager: " + title + " " + content);
        }
    };
    ClientHooks::UIPlay = [](int sound) {
        if (SoundManager* manager = SoundManager::Instance()) manager->UIPlay(static_cast<ESound>(sound));
    };
    MatchWorld::RegisterTypes();
    MatchHooks::Play = [](int sound, const engine::Vector3& pos) {
        if (SoundManager* manager = SoundManager::Instance()) manager->Play(static_cast<ESound>(sound), pos);
    };
    MatchHooks::PlayByName = [](const std::string& sound, const engine::Vector3& pos) {
        if (SoundManager* manager = SoundManager::Instance()) manager->Play(sound, pos);
    };
    MatchHooks::PlayBg = [] {
        if (SoundManager* manager = SoundManager::Instance()) manager->PlayBg();
    };
    MatchHooks::LoadThroughLoading = [](const std::string& scene) {
        Loading::NextSceneName = scene;
        engine::SceneManager::LoadScene("Loading");
    };
    ClientHooks::InitGlobalData = [] { Global::Instance().InitGlobalData(); };
    ClientHooks::InitRoleInfos = [](const protoPB::RoleData& role) {
        Global::Instance().InitRoleInfos(role);
    };
}

void SessionFrontend::InstallWithModules(engine::Engine& engine) {
    engine::UiModule::Install(engine);
    engine::PhysicsWorld::Install(engine);
    engine::AnimatorSystem::Install(engine);
    engine::RenderSystem::Install(engine);
    engine::AudioSystem::Install(engine);
    Install();
}

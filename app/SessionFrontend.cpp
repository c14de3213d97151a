/*
 * Prepares the process for running the game in two layers. One entry point hands the engine
 * modules the engine they are to run on; the other makes component types known by name and fills
 * the ClientHooks callbacks. Those callbacks are the path from session code to message boxes,
 * sounds and game data, and each finds its target only when it is called.
 */
#include "app/SessionFrontend.h"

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
#include "frontend/boxes/ResultBox.h"
#include "frontend/boxes/ToastFloor.h"
#include "frontend/boxes/Waitting.h"
#include "frontend/debug/DebugPanel.h"
#include "frontend/items/InfoItem.h"
#include "frontend/loading/Loading.h"
#include "frontend/loading/LogoAnimeBehaviour.h"
#include "frontend/sound/SoundManager.h"
#include "lobby/Lobby.h"
#include "lobby/LobbyUIEvent.h"
#include "lobby/RoleInfoPanel.h"
#include "lobby/RoomItem.h"
#include "lobby/UICreateRoomPanel.h"
#include "lobby/UIMallPanel.h"
#include "net/Client.h"
#include "net/ClientHooks.h"
#include "net/InitScene.h"
#include "net/Login.h"
#include "net/Register.h"
#include "net/RegisterEvent.h"
#include "shop/MallScene.h"
#include "shop/MallTrigger.h"
#include "shop/PropMakePanel.h"
#include "shop/UINormalMall.h"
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
    ResultBox::RegisterType();
    Waitting::RegisterType();
    RedText::RegisterType();
    GetPropMsgBox::RegisterType();
    ToastFloor::RegisterType();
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

    // The manager is looked up on every call and not captured, so the hook can be set before a
    // manager exists and keeps no pointer to an old one.
    ClientHooks::ShowInfoBox = [](const std::string& title, const std::string& content,
                                  ClientHooks::OkAction ok) {
        if (MsgBoxManager* boxes = MsgBoxManager::Instance()) {
            boxes->ShowMsgBox(EMsgBoxType::Info, MsgParam(title, content, std::move(ok)));
        } else {
            // On this path ok is dropped without being run, so the log line is the only trace of
            // the request.
            engine::Log::Warning("box not shown, no message-box manager: " + title + " " + content);
        }
    };
    // The number is cast to ESound unchecked, so callers must pass ESound values; without a
    // manager the sound is skipped silently.
    ClientHooks::UIPlay = [](int sound) {
        if (SoundManager* manager = SoundManager::Instance()) manager->UIPlay(static_cast<ESound>(sound));
    };
    MatchWorld::RegisterTypes();
    ClientHooks::InitGlobalData = [] { Global::Instance().InitGlobalData(); };
    // A ProtocolError from a bag that does not parse is not caught here and reaches the hook's
    // caller.
    ClientHooks::InitRoleInfos = [](const protoPB::RoleData& role) {
        Global::Instance().InitRoleInfos(role);
    };
}

// The modules belong to the engine passed in, while Install works on process-wide state. A process
// that makes several engines, as the match benchmarks do, therefore calls this once for each and
// repeats Install.
void SessionFrontend::InstallWithModules(engine::Engine& engine) {
    engine::UiModule::Install(engine);
    engine::PhysicsWorld::Install(engine);
    engine::AnimatorSystem::Install(engine);
    engine::RenderSystem::Install(engine);
    engine::AudioSystem::Install(engine);
    Install();
}

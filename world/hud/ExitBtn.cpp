/*
 * Asks before leaving a match: a click opens an OK/Cancel box, and its OK starts the lobby scene
 * and sends ExitRoom, with an empty body, if there is a client.
 */
#include "world/hud/ExitBtn.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Handle.h"
#include "engine/ui/Button.h"
#include "frontend/boxes/MsgBoxManager.h"
#include "net/Client.h"
#include "protocol/protoPB.pb.h"
#include "world/scene/GameScene.h"

void ExitBtn::Awake() {
    if (auto* btn = GetComponent<engine::Button>()) btn->onClick.AddListener([this] { OnClickExit(); });
}

void ExitBtn::OnClickExit() {
    MsgBoxManager* boxes = MsgBoxManager::Instance();
    if (boxes == nullptr) return;
    // The box may outlive this button, so its OK holds a handle and does nothing once the button
    // is gone.
    engine::Handle<ExitBtn> self(this);
    boxes->ShowMsgBox(EMsgBoxType::OKCancel, MsgParam("提示", "你确定要退出游戏吗", [self] {
                          if (ExitBtn* b = self.Get()) b->RequestExitRoom();
                      }));
}

void ExitBtn::RequestExitRoom() {
    // The scene change takes a frame; a second OK in it must not leave twice.
    if (exitRequested) return;
    // Never cleared here, so one button leaves at most once.
    exitRequested = true;
    GameScene::LoadLobbyScene();
    if (Client* client = Client::GetInstance())
        client->Send(Package(static_cast<std::int16_t>(protoPB::ExitRoom), {}));
}

void ExitBtn::RegisterType() {
    engine::ComponentRegistry::Register<ExitBtn>("ExitBtn", [](engine::FieldBinder<ExitBtn>&) {});
}

/*
 * Offers room kinds by show name and sends a create request for the chosen one. Start fills the
 * list once, while each enable makes the button usable again, so hiding and showing the panel is
 * what allows another request. The request goes to the Client's send queue, not straight to the
 * socket.
 */
#include "lobby/UICreateRoomPanel.h"

#include <string>
#include <vector>

#include "data/Global.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Log.h"
#include "frontend/sound/SoundManager.h"
#include "net/Client.h"
#include "protocol/MessageCodes.h"

void UICreateRoomPanel::Start() {
    FillRoomKinds();
}

void UICreateRoomPanel::OnEnable() {
    if (createBtn) createBtn->SetInteractable(true);
}

void UICreateRoomPanel::FillRoomKinds() {
    if (!roomsDropdown) return;
    // Emptied first, so a repeated fill does not list a kind twice.
    roomsDropdown->ClearOptions();
    std::vector<std::string> names;
    for (const auto& [key, cfg] : Global::Instance().RoomCfg.GetAllRoomCfg()) {
        // The foyer is no room a player opens; a kind whose scene is not
        // shipped could never be played.
        if (cfg.type() == protoPB::GTFoyer) continue;
        if (!engine::SceneManager::SceneExists(cfg.scenename())) {
            engine::Log::Warning("room kind without its scene not offered: " + cfg.scenename());
            continue;
        }
        // The show name is also the key OnClickCreate looks the kind up by, so two kinds sharing
        // one could not be told apart.
        names.push_back(cfg.showname());
    }
    roomsDropdown->AddOptions(names);
}

void UICreateRoomPanel::OnClickCreate() {
    // Turned off before any other work so a double tap cannot send two requests; only OnEnable
    // turns it on again.
    if (createBtn) createBtn->SetInteractable(false);
    if (SoundManager* sound = SoundManager::Instance()) sound->UIPlay(ESound::Click);
    if (!roomsDropdown) return;
    const auto cfg = Global::Instance().RoomCfg.GetRoomCfgByShowName(roomsDropdown->captionString());
    if (!cfg) return;
    protoPB::CreateRoomRequest request;
    request.set_roomtype(cfg->type());
    if (Client* client = Client::GetInstance()) {
        client->Send(Package(static_cast<std::int16_t>(protoPB::CreateRoom),
                             EncodeRequest<protoPB::CreateRoom>(request)));
    }
}

void UICreateRoomPanel::OnClose() {
    gameObject().SetActive(false);
}

void UICreateRoomPanel::RegisterType() {
    engine::ComponentRegistry::Register<UICreateRoomPanel>(
        "UICreateRoomPanel", [](engine::FieldBinder<UICreateRoomPanel>& b) {
            b.Field("roomsDropdown", &UICreateRoomPanel::roomsDropdown)
                .Field("createBtn", &UICreateRoomPanel::createBtn)
                .Method("OnClickCreate", &UICreateRoomPanel::OnClickCreate)
                .Method("OnClose", &UICreateRoomPanel::OnClose);
        });
}

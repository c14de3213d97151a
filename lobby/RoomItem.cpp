/*
 * Shows one room's name and head count and turns a tap into a request to the lobby. Init and
 * SetRoomItem are needed before a tap can name a lobby and a room; UpdateRoomItem then refreshes
 * count and availability from later room data.
 */
#include "lobby/RoomItem.h"

#include <fmt/format.h>

#include "data/Global.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/platform/Log.h"
#include "lobby/Lobby.h"
#include "frontend/sound/SoundManager.h"

void RoomItem::Awake() {
    itemBtn = GetComponent<engine::Button>();
}

void RoomItem::Init(Lobby& lb) {
    lobby = &lb;
}

bool RoomItem::SetRoomItem(const protoPB::LobbyRoom& _roomData) {
    roomData = _roomData;
    // Looked up before ShowCount, which writes nothing without cfgData.
    cfgData = Global::Instance().RoomCfg.GetRoomCfg(roomData.type());
    if (!cfgData) return false;
    if (roomNameText) roomNameText->SetText(fmt::format("{} {}", cfgData->showname(), roomData.id()));
    ShowCount();
    if (itemBtn && roomData.rolecount() >= cfgData->maxrolecount()) itemBtn->SetInteractable(false);
    return true;
}

void RoomItem::UpdateRoomItem(const protoPB::LobbyRoom& item) {
    // Only the count is copied, so id and type stay those given to SetRoomItem.
    roomData.set_rolecount(item.rolecount());
    ShowCount();
    if (itemBtn) itemBtn->SetInteractable(item.state() == protoPB::RsWaitingPlayer);
}

void RoomItem::ShowCount() {
    if (roleCountText && cfgData)
        roleCountText->SetText(fmt::format("{} / {}", roomData.rolecount(), cfgData->maxrolecount()));
}

void RoomItem::IntoRoomRequestEvent() {
    if (SoundManager* sound = SoundManager::Instance()) sound->UIPlay(ESound::Click);
    if (lobby) lobby->RequestIntoRoom(roomData.id());
    // Blocks a second tap until ButtonEnable is called; enabled is kept apart from interactable,
    // which tells whether the room can be entered.
    if (itemBtn) itemBtn->SetEnabled(false);
}

void RoomItem::ButtonEnable() {
    if (itemBtn) itemBtn->SetEnabled(true);
}

void RoomItem::RegisterType() {
    engine::ComponentRegistry::Register<RoomItem>("RoomItem", [](engine::FieldBinder<RoomItem>& b) {
        b.Field("roomNameText", &RoomItem::roomNameText)
            .Field("roleCountText", &RoomItem::roleCountText)
            .Method("IntoRoomRequestEvent", &RoomItem::IntoRoomRequestEvent);
    });
}

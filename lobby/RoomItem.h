#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "protocol/protoPB.pb.h"

class Lobby;

// One room of the lobby's grid: its kind and id, players over seats, and a
// tap that asks to enter it.
class RoomItem final : public engine::Component {
  public:
    engine::Handle<engine::Text> roomNameText;
    engine::Handle<engine::Text> roleCountText;
    engine::Handle<Lobby> lobby;
    protoPB::LobbyRoom roomData;
    engine::Handle<engine::Button> itemBtn;
    std::shared_ptr<const protoPB::RoomConfig> cfgData;

    void Init(Lobby& lb);
    // False (nothing shown) when the room's type has no configuration.
    bool SetRoomItem(const protoPB::LobbyRoom& _roomData);
    void UpdateRoomItem(const protoPB::LobbyRoom& item);
    void IntoRoomRequestEvent();
    void ButtonEnable();

    void Awake() override;

    static void RegisterType();

  private:
    void ShowCount();
};

#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/Button.h"

class Lobby;

// Keeps a reference to the scene's lobby; nothing more.
class LobbyUIEvent final : public engine::Component {
  public:
    engine::Handle<engine::Button> intoRoomBtn;
    engine::Handle<Lobby> lobby;

    void Start() override;

    static void RegisterType();
};

/*
 * Looks up the scene's Lobby once at Start and keeps the handle, and binds the button field under
 * its string name.
 */
#include "lobby/LobbyUIEvent.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "lobby/Lobby.h"

void LobbyUIEvent::Start() {
    lobby = engine::GameObject::FindObjectOfType<Lobby>();
}

void LobbyUIEvent::RegisterType() {
    engine::ComponentRegistry::Register<LobbyUIEvent>(
        "LobbyUIEvent",
        [](engine::FieldBinder<LobbyUIEvent>& b) { b.Field("intoRoomBtn", &LobbyUIEvent::intoRoomBtn); });
}

#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"

// The create-room dialog: a drop-down of the room kinds a player may open
// and a create button that sends one request per showing.
class UICreateRoomPanel final : public engine::Component {
  public:
    engine::Handle<engine::Dropdown> roomsDropdown;
    engine::Handle<engine::Button> createBtn;

    void OnClickCreate();
    void OnClose();

    void OnEnable() override;
    void Start() override;

    static void RegisterType();

  private:
    void FillRoomKinds();
};

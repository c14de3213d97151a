#pragma once

#include "engine/core/Component.h"

// The match's exit button: asks first; OK goes back to the lobby and leaves the room.
class ExitBtn final : public engine::Component {
  public:
    void OnClickExit();
    void RequestExitRoom();

    void Awake() override;

    static void RegisterType();

  private:
    bool exitRequested = false;
};

#pragma once

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

// The entry scene's controller: loads the game data, keeps the screen awake
// and, once the server accepted the version and the logo has been shown,
// opens "Login" for a registered player, else "Register".
class InitScene final : public engine::Component {
  public:
    bool bLogoAnimeDone = false;
    bool bNetVerChecked = false;

    // Offered to the logo's animation events.
    void LogoAnimeDone() { bLogoAnimeDone = true; }

    void Start() override;

    static void RegisterType();

  private:
    engine::Routine WaitForStartUp();
};

#pragma once

#include <string>

#include "engine/core/Handle.h"
#include "frontend/boxes/MissionBox.h"

// Shows mission texts in the current scene's mission box; kept by the
// message-box manager for the whole run, it finds the box again in each scene.
class MissionMessageComp {
  public:
    static constexpr float CloseTime = 5.0f;

    // False, with an error line, when the text or the box is missing.
    bool ShowMission(int missionId);
    void Close();

    MissionBox* Box() const { return missionBox.Get(); }

  private:
    engine::Handle<MissionBox> missionBox;
    bool bClosed = true;
};

#pragma once

#include <string>

#include "engine/core/Component.h"

// A zone that shows the mission text to the local player inside it until
// its mission is done.
class MissionTrigger final : public engine::Component {
  public:
    std::string missionName;

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    void MissionDone() { isMissionDone = true; }
    bool IsMissionDone() const { return isMissionDone; }
    bool IsTriggered() const { return isTriggered; }

    static void RegisterType();

  private:
    bool isTriggered = false;
    bool isMissionDone = false;
};

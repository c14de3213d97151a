#pragma once

#include "world/triggers/Trigger.h"

// A plate players stand on to say they are ready; the mission start switches it off.
class ReadyTrigger final : public Trigger {
  public:
    void RequestOnTrigger(bool triggerType, engine::GameObject& other) override;
    static void RegisterType();
};

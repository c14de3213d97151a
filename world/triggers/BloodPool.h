#pragma once

#include "world/triggers/Trigger.h"

// A pool that heals on the server's word: the client reports nothing and stays quiet.
class BloodPool final : public Trigger {
  public:
    void RequestOnTrigger(bool, engine::GameObject&) override {}
    void PlayOnEnterSound() override {}
    static void RegisterType();
};

#pragma once

#include "engine/core/Component.h"

// A zone that hides every role inside it, on this client only.
class StealthTrigger final : public engine::Component {
  public:
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    static void RegisterType();
};

#pragma once

#include "engine/core/Handle.h"
#include "world/triggerops/TriggerOp.h"

namespace engine {
class GameObject;
}

// A box holding one prop, shown while open and given up once. Its state
// reads the other way: 1 shut, 0 open.
class TaijiBox final : public TriggerOp {
  public:
    engine::Handle<engine::GameObject> PropObj;

    void Start() override;
    void OpTrigger(int state) override;
    void BeTrigger(int state) override;
    void Open() override;
    void Close() override;

    static void RegisterType();

  private:
    void SetReachable(bool on);
};

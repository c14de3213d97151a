#pragma once

namespace protoPB {
class EffectRes;
}

// What a server effect entry can change: players, triggers, trigger-operated objects.
class IBeEffect {
  public:
    virtual ~IBeEffect() = default;
    virtual void DoTriggerEffect(const protoPB::EffectRes& res) = 0;
};

#pragma once

#include <cstdint>
#include <map>

#include "engine/core/Handle.h"

class PropTrigger;
class Trigger;

// The match's plates by the server's ids, and the traps laid during the match.
class TriggerManager {
  public:
    using TriggerMap = std::map<std::int32_t, engine::Handle<Trigger>>;

    explicit TriggerManager(TriggerMap triggers);

    Trigger* GetTrigger(std::int32_t id) const;
    PropTrigger* GetPropTrigger(std::int32_t id) const;
    // A trap whose id is taken is destroyed; false then.
    bool AddPropTrigger(PropTrigger& pTrg);
    void RemovePropTrigger(std::int32_t id);
    // Ready plates react while b is true; the mission start passes false.
    void EnableReadyTrigger(bool b);

  private:
    TriggerMap triggerDict;
    std::map<std::int32_t, engine::Handle<PropTrigger>> propTriggerDict;
};

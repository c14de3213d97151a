/*
 * Looks up the map's boxes by id in a table that is handed over whole at construction and not
 * changed afterwards.
 */
#pragma once

#include <cstdint>
#include <map>

#include "engine/core/Handle.h"

class TriggerOp;

// The match's trigger-operated objects by the server's ids.
class TriggerOpManager {
  public:
    using TriggerOpMap = std::map<std::int32_t, engine::Handle<TriggerOp>>;

    explicit TriggerOpManager(TriggerOpMap ops) : triggerOpDic(std::move(ops)) {}

    // Null for an unknown id and for a handle that no longer resolves.
    TriggerOp* GetTriggerOp(std::int32_t id) const {
        const auto it = triggerOpDic.find(id);
        return it == triggerOpDic.end() ? nullptr : it->second.Get();
    }

  private:
    TriggerOpMap triggerOpDic;
};

#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/CallArg.h"
#include "engine/core/RefResolver.h"

namespace engine {

class Component;

// Resolves the listeners a layout writes for one event of a control:
//   "onClick": [{"target": "Panel", "component": "UINormalMall", "method": "OnClickBuy", "arg": 3}]
// (one object or a list). target is an object path of the layout (left out:
// the control's own object); component a registered type, found on the
// target; method one registered for that type with FieldBinder::Method; arg,
// when given, replaces the event's value (an object path for a method that
// takes an object or component). A listener that does not resolve is left
// out with the error line "cannot bind <eventName> on <object>: <reason>".
class ListenerBinder {
  public:
    // Each call takes the event's value (kind eventKind; None for a click).
    using Call = std::function<void(const CallArg&)>;

    static std::vector<Call> Bind(const Component& control, std::string_view eventName, ArgKind eventKind,
                                  const nlohmann::json& listeners, const RefResolver& refs);
};

}  // namespace engine

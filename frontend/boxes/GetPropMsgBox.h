#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/Text.h"

// The gain toast: "获得 " and what was obtained, for a second.
class GetPropMsgBox final : public engine::Component {
  public:
    static constexpr float visibleTime = 1.0f;

    engine::Handle<engine::Text> ContentLab;

    void Show(const std::string& str);
    void Close();

    static void RegisterType();
};

#pragma once

#include <memory>
#include <string>

#include "engine/core/Handle.h"
#include "engine/core/Template.h"
#include "frontend/boxes/GetPropMsgBox.h"

namespace engine {
class Transform;
}

// Keeps at most one gain toast on the message-box manager's root: a new one
// replaces the shown one at once.
class GetPropMsgComp {
  public:
    static constexpr const char* TemplatePath = "Prefab/UI/MsgBox/GetPropMsg";

    explicit GetPropMsgComp(engine::Transform& parent);

    void Show(const std::string& content);
    GetPropMsgBox* Current() const { return curMsgBox.Get(); }

  private:
    std::shared_ptr<const engine::Template> getPropMsgBoxPrefab;
    engine::Handle<engine::Transform> parentTran;
    engine::Handle<GetPropMsgBox> curMsgBox;
};

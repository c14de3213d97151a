#pragma once

#include "engine/core/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "frontend/boxes/UIMsgBox.h"

// The question box: OK runs the action, Cancel only closes.
class MsgOkCancelBox final : public UIMsgBox {
  public:
    engine::Handle<engine::Button> cancelBtn;
    engine::Handle<engine::Text> titleLab;
    engine::Handle<engine::Text> content;

    void Show(MsgParam param) override;

    static void RegisterType();
};

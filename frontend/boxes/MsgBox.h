#pragma once

#include "engine/core/Handle.h"
#include "engine/ui/Text.h"
#include "frontend/boxes/UIMsgBox.h"

// The information box: title, content and OK.
class MsgBox final : public UIMsgBox {
  public:
    engine::Handle<engine::Text> contentTxt;
    engine::Handle<engine::Text> titleTxt;

    void Show(MsgParam param) override;

    static void RegisterType();
};

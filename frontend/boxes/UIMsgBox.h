#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "engine/ui/Button.h"
#include "frontend/boxes/MsgParam.h"

// Base of every modal box: pops in behind the mask; OK closes it (hiding the
// mask first) and then runs the OK action.
class UIMsgBox : public engine::Component {
  public:
    engine::Handle<engine::Button> btnOk;
    engine::Vector3 smallScale{0.3f, 0.3f, 1.0f};
    engine::Vector3 bigScale{1.2f, 1.2f, 1.0f};
    engine::Handle<engine::GameObject> mask;

    virtual void Show(MsgParam param);
    virtual void Close();
    // Closed boxes wait for the end of the frame to go; they count as gone.
    bool IsClosed() const { return closed_; }

  private:
    engine::Routine PopIn();
    engine::Routine Settle();
    bool closed_ = false;
};

#pragma once

#include "engine/core/Component.h"
#include "engine/core/FieldBinder.h"
#include "engine/core/Handle.h"
#include "engine/ui/Button.h"
#include "protocol/protoPB.pb.h"

// The common root of the shop scene's panels: the page tag, the pop-up sound
// and the close button. At most one such panel is open (MallTrigger::IsInMall).
class UIMallPanelBase : public engine::Component {
  public:
    protoPB::EMallTag mallType = protoPB::TagNone;
    // The close button; its click is bound when the panel wakes.
    engine::Handle<engine::Button> closeBtn;

    // Called by the zone right after it creates the panel, before the panel
    // starts.
    void Init(protoPB::EMallTag mTag);
    // Destroys the panel and lets a zone open one again.
    void OnClose();

    void Awake() override;

  protected:
    // The panel's reply handler goes at once on closing: the next panel may
    // start before this one's object is gone at the end of the frame.
    virtual void ReleaseHandler() {}

    template <class Panel>
    static void BindBase(engine::FieldBinder<Panel>& b) {
        b.Field("closeBtn", &Panel::closeBtn);
    }
};

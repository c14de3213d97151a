#pragma once

#include <cstdint>
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/FieldBinder.h"
#include "engine/core/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "protocol/protoPB.pb.h"
#include "shop/MallReplies.h"

// The common root of the shop scene's panels: the page tag, the pop-up sound
// and the close button. At most one such panel is open (MallTrigger::IsInMall).
class UIMallPanelBase : public engine::Component {
  public:
    // A request unanswered this long frees the panel's send button again.
    static constexpr float ReplyTimeout = 5.0f;

    protoPB::EMallTag mallType = protoPB::TagNone;
    // The close button; its click is bound when the panel wakes.
    engine::Handle<engine::Button> closeBtn;

    // Called by the zone right after it creates the panel, before the panel
    // starts.
    void Init(protoPB::EMallTag mTag);
    // Destroys the panel and lets a zone open one again.
    void OnClose();
    // A request was sent and its reply has not come yet.
    bool IsPending() const { return pending_; }

    void Awake() override;
    void OnDestroy() override;

  protected:
    // Shows the replies of the panel's kind through `onReply`, until the panel
    // closes or goes; the profile follows them in MallReplies, open panel or not.
    template <class Panel, class Response>
    void RegisterReply(void (Panel::*onReply)(const Response&, bool accepted)) {
        MallReplies* replies = MallReplies::Ensure();
        if (replies == nullptr) return;
        const engine::Handle<Panel> self(static_cast<Panel*>(this));
        replies->Show(this, MallReplies::View<Response>([self, onReply](const Response& res, bool accepted) {
                          if (self) (self.Get()->*onReply)(res, accepted);
                      }));
    }
    // The count slider, in whole numbers, and the send button, bound to the panel's steps.
    template <class Panel>
    void BindControls(const engine::Handle<engine::Slider>& slider, void (Panel::*onCount)(),
                      const engine::Handle<engine::Button>& send, void (Panel::*onSend)()) {
        const engine::Handle<Panel> self(static_cast<Panel*>(this));
        if (slider) {
            // Counts are whole: a fractional value would be sent rounded down.
            slider->SetWholeNumbers(true);
            slider->onValueChanged.AddListener([self, onCount](float) {
                if (self) (self.Get()->*onCount)();
            });
        }
        if (send) {
            send->onClick.AddListener([self, onSend] {
                if (self) (self.Get()->*onSend)();
            });
        }
    }
    // One request at a time; unanswered, the pending state ends after ReplyTimeout.
    void SetPending(bool on);
    virtual void OnPendingChanged() {}

    // The slider's value as a count: a whole number within 0..2147483647.
    static std::int32_t SliderCount(const engine::Handle<engine::Slider>& slider);

    template <class Panel>
    static void BindBase(engine::FieldBinder<Panel>& b) {
        b.Field("closeBtn", &Panel::closeBtn);
    }

  private:
    // The view goes at once on closing: the next panel may start before this
    // one's object is gone at the end of the frame.
    void ReleaseHandler();

    bool pending_ = false;
};

/*
 * Holds what the shop panels share: closing, giving up the reply view and the pending state of a
 * request. OnClose and OnDestroy both release the view, so it also goes when the panel is
 * destroyed without its close button.
 */
#include "shop/UIMallPanelBase.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "frontend/sound/SoundManager.h"
#include "net/Client.h"
#include "shop/MallTrigger.h"

namespace {

constexpr const char* kPendingTimer = "ReplyTimeout";

}  // namespace

void UIMallPanelBase::Awake() {
    if (!closeBtn) return;
    const engine::Handle<UIMallPanelBase> self(this);
    closeBtn->onClick.AddListener([self] {
        if (self) self->OnClose();
    });
}

void UIMallPanelBase::Init(protoPB::EMallTag mTag) {
    mallType = mTag;
    if (SoundManager* sound = SoundManager::Instance()) sound->UIPlay(ESound::PopWindow);
}

void UIMallPanelBase::OnClose() {
    if (SoundManager* sound = SoundManager::Instance()) sound->UIPlay(ESound::Click);
    ReleaseHandler();
    Destroy(&gameObject());
    MallTrigger::IsInMall = false;
}

void UIMallPanelBase::OnDestroy() {
    ReleaseHandler();
}

void UIMallPanelBase::ReleaseHandler() {
    Client* client = Client::GetInstance();
    if (auto* replies = client != nullptr ? client->GetComponent<MallReplies>() : nullptr)
        replies->Release(this);
}

void UIMallPanelBase::SetPending(bool on) {
    pending_ = on;
    // An older timer would otherwise end a newer request's pending state too early. The timeout
    // calls back with false, which starts no further timer.
    CancelInvoke(kPendingTimer);
    if (on) Invoke(kPendingTimer, ReplyTimeout, [this] { SetPending(false); });
    OnPendingChanged();
}

std::int32_t UIMallPanelBase::SliderCount(const engine::Handle<engine::Slider>& slider) {
    // A missing slider counts as 0, and a negative value is raised to 0.
    return slider ? std::max(0, slider->wholeValue()) : 0;
}

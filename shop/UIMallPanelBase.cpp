#include "shop/UIMallPanelBase.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "shop/MallTrigger.h"
#include "frontend/sound/SoundManager.h"
#include "net/Client.h"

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

void UIMallPanelBase::TakeReply(protoPB::EClientMsg code, std::function<void(const Package&)> handler) {
    Client* client = Client::GetInstance();
    if (client == nullptr) return;
    client->cmdNotify->RegisterCallBack(code, std::move(handler));
    replyCode_ = code;
}

void UIMallPanelBase::ReleaseHandler() {
    if (!replyCode_) return;
    const protoPB::EClientMsg code = *replyCode_;
    replyCode_.reset();
    if (Client* client = Client::GetInstance()) client->cmdNotify->UnRegisterCallBack(code);
}

void UIMallPanelBase::SetPending(bool on) {
    pending_ = on;
    CancelInvoke(kPendingTimer);
    if (on) Invoke(kPendingTimer, ReplyTimeout, [this] { SetPending(false); });
    OnPendingChanged();
}

std::int32_t UIMallPanelBase::SliderCount(const engine::Handle<engine::Slider>& slider) {
    return slider ? std::max(0, slider->wholeValue()) : 0;
}

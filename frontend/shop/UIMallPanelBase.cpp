/*
 * Waking binds the close button and Init records the page tag; closing releases the reply handler
 * before queuing destruction, then clears the shared MallTrigger::IsInMall flag so another panel
 * can open.
 */
#include "frontend/shop/UIMallPanelBase.h"

#include "engine/core/GameObject.h"
#include "frontend/shop/MallTrigger.h"
#include "frontend/sound/SoundManager.h"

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

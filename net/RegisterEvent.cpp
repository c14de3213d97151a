/*
 * Wires the register scene's button and name field in Start, then passes the typed name to the
 * Register object found in the scene. A request that was accepted disables the button, which stays
 * so until OnRegisterRefused enables it again.
 */
#include "net/RegisterEvent.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "net/ClientHooks.h"
#include "net/Register.h"

namespace {
constexpr int kClickSound = 1;  // ESound::Click
}

void RegisterEvent::Start() {
    registerObj = engine::GameObject::FindObjectOfType<Register>();
    // The callbacks capture a handle instead of a raw this and test it first, so they do nothing
    // once it no longer resolves.
    const engine::Handle<RegisterEvent> self(this);
    if (loginBtn) {
        loginBtn->onClick.AddListener([self] {
            if (self) self->RegisterBtnEvent();
        });
    }
    if (playerNameInput) {
        playerNameInput->onValueChanged.AddListener([self](const std::string&) {
            if (self) self->OnInputChange();
        });
    }
}

void RegisterEvent::RegisterBtnEvent() {
    if (!registerObj || !playerNameInput) return;
    // A false return leaves the button enabled and plays no sound.
    if (!registerObj->RequestRegister(playerNameInput->text())) return;
    if (loginBtn) loginBtn->SetInteractable(false);
    if (ClientHooks::UIPlay) ClientHooks::UIPlay(kClickSound);
}

void RegisterEvent::OnInputChange() {
    if (promptText) promptText->SetText("");
}

void RegisterEvent::OnRegisterRefused() {
    if (loginBtn) loginBtn->SetInteractable(true);
}

void RegisterEvent::RegisterType() {
    engine::ComponentRegistry::Register<RegisterEvent>(
        "RegisterEvent", [](engine::FieldBinder<RegisterEvent>& b) {
            b.Field("loginBtn", &RegisterEvent::loginBtn)
                .Field("playerNameInput", &RegisterEvent::playerNameInput)
                .Field("promptText", &RegisterEvent::promptText);
        });
}

#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"

class Register;

// The register scene's widget bindings: the register button sends the name,
// typing clears the prompt.
class RegisterEvent final : public engine::Component {
  public:
    engine::Handle<engine::Button> loginBtn;
    engine::Handle<engine::InputField> playerNameInput;
    engine::Handle<engine::Text> promptText;
    engine::Handle<Register> registerObj;

    void RegisterBtnEvent();
    void OnInputChange();
    // A refused registration gives the button back.
    void OnRegisterRefused();

    void Start() override;

    static void RegisterType();
};

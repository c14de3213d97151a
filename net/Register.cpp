/*
 * Checks a player name, sends it to the server and stores the account that comes back.
 * RequestRegister remembers the name it sent, and OnRegister, called by the session's dispatcher,
 * saves it together with the cookie from the reply. Only a stored registration leads to the login
 * scene; a refusal or a failed save notifies the scene's RegisterEvent, if there is one, so that
 * the player can try again.
 */
#include "net/Register.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Log.h"
#include "engine/platform/TextUtil.h"
#include "net/Client.h"
#include "net/ClientHooks.h"
#include "net/LocalStorage.h"
#include "net/RegisterEvent.h"
#include "protocol/MessageCodes.h"

namespace {

// A name that shows nothing, or carries control characters, is no name.
bool IsPrintableName(const std::string& name) {
    bool visible = false;
    for (const char32_t cp : engine::DecodeUtf8(name)) {
        // Refuses the control ranges below 0x20 and from 0x7F to 0x9F, and U+FFFD, the Unicode
        // replacement character.
        if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0) || cp == 0xFFFD) return false;
        // The plain space and the ideographic space are allowed but do not count as visible: "a b"
        // passes, three spaces do not.
        if (cp != U' ' && cp != U'\u3000') visible = true;
    }
    return visible;
}

}  // namespace

void Register::Start() {
    if (Client* client = Client::GetInstance()) {
        client->cmdNotify->RegisterCallBack(protoPB::ReqRegister,
                                            [this](const Package& p) { OnRegister(p); });
    } else {
        engine::Log::Error("Register: no session to register with");
    }
}

void Register::OnDestroy() {
    // The handler registered in Start holds a bare this, so it must not outlive the component.
    if (Client* client = Client::GetInstance()) client->cmdNotify->UnRegisterCallBack(protoPB::ReqRegister);
}

bool Register::RequestRegister(const std::string& name) {
    // Length is counted in UTF-16 units, so a character outside the basic plane counts twice: two
    // such emoji give 4 and pass the minimum of 3.
    const std::size_t length = engine::Utf16Length(name);
    if (length > 6) {
        ShowPrompt(TooLongPrompt);
        return false;
    }
    if (length < 3) {
        ShowPrompt(TooShortPrompt);
        return false;
    }
    if (!IsPrintableName(name)) {
        ShowPrompt(BadCharacterPrompt);
        return false;
    }
    Client* client = Client::GetInstance();
    if (client == nullptr) return false;
    protoPB::RequestRegister request;
    request.set_rolename(name);
    client->Send(Package(static_cast<std::int16_t>(protoPB::ReqRegister),
                         EncodeRequest<protoPB::ReqRegister>(request)));
    // Kept for OnRegister, which takes only the error and the cookie from the reply.
    inputName = name;
    return true;
}

void Register::OnRegister(const Package& pkg) {
    const protoPB::ResponseRegister reply = ParseReply<protoPB::ReqRegister>(pkg.GetData());
    if (reply.error() != protoPB::SE_NoneErr) {
        // Refused: let the player try another name instead of a dead button.
        engine::Log::Warning("registration refused: " + std::to_string(static_cast<int>(reply.error())));
        ShowPrompt(RefusedPrompt);
        if (auto* events = engine::GameObject::FindObjectOfType<RegisterEvent>()) events->OnRegisterRefused();
        return;
    }
    // Storing comes before the scene change because the login scene reads the cookie back from
    // LocalStorage.
    if (!LocalStorage::SetInitFlag(inputName, reply.cookie())) {
        // The server holds the account but this phone could not keep it: say so
        // and let the player send again rather than leave a dead button.
        engine::Log::Error("registration could not be stored");
        ClientHooks::ShowInfo(StoreFailedTitle, StoreFailedContent);
        if (auto* events = engine::GameObject::FindObjectOfType<RegisterEvent>()) events->OnRegisterRefused();
        return;
    }
    engine::SceneManager::LoadScene("Login");
}

void Register::ShowPrompt(const std::string& text) {
    // Without a bound text the prompt is dropped, and the checks still give their result.
    if (promptText) promptText->SetText(text);
}

void Register::RegisterType() {
    engine::ComponentRegistry::Register<::Register>("Register", [](engine::FieldBinder<::Register>& b) {
        b.Field("promptText", &::Register::promptText);
    });
}

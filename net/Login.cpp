/*
 * Logs in as soon as the scene starts and picks the next scene from the reply. Start registers
 * OnLogin with the session's dispatcher and then sends the stored cookie. The reply comes back
 * through that dispatcher, and OnDestroy takes the handler out again.
 */
#include "net/Login.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Log.h"
#include "net/Client.h"
#include "net/ClientHooks.h"
#include "net/LocalStorage.h"
#include "net/Restart.h"
#include "protocol/MessageCodes.h"

void Login::Start() {
    engine::Log::Info("Login");
    Client* client = Client::GetInstance();
    if (client == nullptr) {
        engine::Log::Error("Login: no session to log in with");
        return;
    }
    // The lambda holds a bare this, so it must be unregistered before the component goes.
    // Registering a second handler for ReqLogin while this one stands would throw.
    client->cmdNotify->RegisterCallBack(protoPB::ReqLogin, [this](const Package& p) { OnLogin(p); });
    LoginRequest();
}

void Login::OnDestroy() {
    // The session may be gone before this scene is, so it is looked up again here.
    if (Client* client = Client::GetInstance()) client->cmdNotify->UnRegisterCallBack(protoPB::ReqLogin);
}

void Login::LoginRequest() {
    protoPB::RequestLogin request;
    request.set_cookie(LocalStorage::GetCookie());
    if (Client* client = Client::GetInstance()) {
        client->Send(
            Package(static_cast<std::int16_t>(protoPB::ReqLogin), EncodeRequest<protoPB::ReqLogin>(request)));
    }
}

void Login::OnLogin(const Package& pkg) {
    const protoPB::LoginResponse reply = ParseReply<protoPB::ReqLogin>(pkg.GetData());
    if (!reply.state()) {
        LoginFailed();
        return;
    }
    try {
        if (ClientHooks::InitRoleInfos) ClientHooks::InitRoleInfos(reply.roleinfo());
    } catch (...) {
        // The server accepted us but the profile is unreadable: say so and
        // offer the restart; the dispatcher logs and uploads the failure.
        ClientHooks::ShowInfo(BadProfileTitle, BadProfileContent, &Restart::ReLoadInitScene);
        // Passing the exception on also skips the scene change below, so a failed profile does not
        // open the lobby.
        throw;
    }
    engine::SceneManager::LoadScene("Lobby");
}

void Login::LoginFailed() {
    // The stored account stays until a new registration succeeds.
    engine::Log::Warning("login refused");
    engine::SceneManager::LoadScene("Register");
}

void Login::RegisterType() {
    engine::ComponentRegistry::Register<Login>("Login");
}

#pragma once

#include <memory>
#include <string>

#include "data/Global.h"
#include "engine/core/GameObject.h"
#include "net/Client.h"
#include "tests/frontend/FrontendTestSupport.h"
#include "tests/shop/ShopFixtures.h"
#include "tools/standin/lib/StandinServer.h"

namespace shoptest {

// The front end over the shipped assets with the fixture shop tables, a
// session hub logged in to the stand-in as a player with the given profile,
// and the persistent box root and a sound manager.
class ShopSession : public frontendtest::FrontendTest {
  protected:
    ShopSession() {
        server_.SetShopTables(Tables());
        Global::Instance().SetConfigReader(Tables());
        Global::Instance().InitGlobalData();
    }
    ~ShopSession() override { Global::Instance().SetConfigReader(ConfigStore::Reader()); }

    // Logs in as a new player of the stand-in with this profile; the client's
    // copy of the profile is the stand-in's.
    void LogIn(const protoPB::RoleData& profile) {
        cookie_ = server_.AddPlayer("shopper", profile);
        boxes_ = Make(frontendtest::kBoxRoot, "MsgBoxManager");
        Make(frontendtest::kSoundManager, "SoundManager");
        Make(R"({"name": "EventSystem", "components": [{"type": "EventSystem"}]})", "EventSystem");
        engine::GameObject& go = engine::GameObject::Create("Client");
        client_ = &go.AddComponent<Client>();
        client_->discoverOnStart = false;
        harness_.Step();
        // No entry scene here to tell of the accepted version.
        client_->cmdNotify->UnRegisterCallBack(protoPB::CheckVersion);
        client_->net->Connect("127.0.0.1", server_.Port());
        protoPB::RequestLogin login;
        login.set_cookie(cookie_);
        Send(protoPB::ReqLogin, login);
        ASSERT_TRUE(StepUntil([&] {
            return server_.WaitForReceived(protoPB::ReqLogin, std::chrono::milliseconds(1)).has_value();
        }));
        Global::Instance().InitRoleInfos(*server_.Profile(cookie_));
    }

    template <class Message>
    void Send(protoPB::EClientMsg cmd, const Message& message) {
        const std::string bytes = message.SerializeAsString();
        client_->Send(Package(cmd, std::vector<std::uint8_t>(bytes.begin(), bytes.end())));
    }

    // Everything the client sent under cmd so far, parsed.
    template <class Message>
    std::vector<Message> SentUnder(protoPB::EClientMsg cmd) const {
        std::vector<Message> out;
        for (const Package& p : server_.Received()) {
            if (p.GetCmd() != cmd) continue;
            out.emplace_back();
            out.back().ParseFromArray(p.GetData().data(), static_cast<int>(p.GetData().size()));
        }
        return out;
    }

    RoleInfoData& Role() const { return *Global::Instance().RoleInfo; }
    protoPB::RoleData Stored() const { return *server_.Profile(cookie_); }

    StandinServer server_;
    std::string cookie_;
    Client* client_ = nullptr;
    engine::GameObject* boxes_ = nullptr;
};

}  // namespace shoptest

#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/TestHarness.h"
#include "engine/platform/Browser.h"
#include "net/Client.h"
#include "net/ClientHooks.h"
#include "net/InitScene.h"
#include "net/LocalStorage.h"
#include "net/Login.h"
#include "net/Register.h"
#include "net/RegisterEvent.h"
#include "net/Settings.h"
#include "protocol/MessageCodes.h"
#include "tests/net/NetTestSupport.h"

namespace sessiontest {

struct ShownBox {
    std::string title;
    std::string content;
    ClientHooks::OkAction ok;
};

inline std::int16_t Code(protoPB::EClientMsg code) {
    return static_cast<std::int16_t>(code);
}

template <protoPB::EClientMsg C>
Package Reply(const typename MsgBodies<C>::ServerToClient& message) {
    return Package(Code(C), ToBytes(message));
}

// An engine on the simulated clock over the session's scene fixtures, a
// fresh preferences folder, and hooks that record what the session asks
// of the front end.
class SessionTest : public testing::Test {
  protected:
    SessionTest() : harness_(std::filesystem::path(KORVANE_TEST_DATA) / "session") {
        LocalStorage::Open(dir_.Path());
        Settings::Current() = Settings{};
        Client::Version = "1.2";
        engine::Browser::ClearOpened();
        Client::RegisterType();
        InitScene::RegisterType();
        Register::RegisterType();
        RegisterEvent::RegisterType();
        Login::RegisterType();
        ClientHooks::Reset();
        ClientHooks::ShowInfoBox = [this](const std::string& t, const std::string& c,
                                          ClientHooks::OkAction ok) {
            boxes_.push_back({t, c, std::move(ok)});
        };
        ClientHooks::UIPlay = [this](int sound) { sounds_.push_back(sound); };
        ClientHooks::InitGlobalData = [this] { ++dataLoads_; };
        ClientHooks::InitRoleInfos = [this](const protoPB::RoleData& role) {
            if (roleInfoFails_) throw ProtocolError("bad bag");
            roles_.push_back(role);
        };
    }
    ~SessionTest() override {
        ClientHooks::Reset();
        LocalStorage::Close();
    }

    // A hub that does not discover on its own; it starts in the next frame.
    Client& MakeClient() {
        engine::GameObject& go = engine::GameObject::Create("Client");
        Client& client = go.AddComponent<Client>();
        client.discoverOnStart = false;
        harness_.Step();
        return client;
    }

    // Steps frames until done() holds, sleeping a little between frames so
    // socket workers get their turn; bounded.
    bool StepUntil(const std::function<bool()>& done, int maxFrames = 600) {
        return harness_.StepUntil(done, maxFrames);
    }

    std::string ActiveScene() const { return engine::SceneManager::ActiveScene().name(); }

    nettest::TempDir dir_;
    engine::TestHarness harness_;
    std::vector<ShownBox> boxes_;
    std::vector<int> sounds_;
    std::vector<protoPB::RoleData> roles_;
    int dataLoads_ = 0;
    bool roleInfoFails_ = false;
};

}  // namespace sessiontest

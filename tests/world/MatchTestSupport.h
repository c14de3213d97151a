#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/SessionFrontend.h"
#include "data/Global.h"
#include "engine/core/GameObject.h"
#include "engine/core/TestHarness.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "net/Client.h"
#include "net/ClientHooks.h"
#include "net/Settings.h"
#include "world/actors/Role.h"
#include "world/scene/GameScene.h"

namespace matchtest {

// At speed 50 a role covers 50 * 0.02 = 1 unit in a frame, and 50 frames make a second.
inline constexpr float kFrame = 1.0f / 50.0f;

template <typename M>
std::vector<std::uint8_t> Bytes(const M& m) {
    const std::string s = m.SerializeAsString();
    return {s.begin(), s.end()};
}

// The record's y is the world's z: a role recorded at y = 106 stands at Pos().z = 106.
inline protoPB::RoleInfoInRoom RoleRecord(std::int32_t id, const std::string& name, float x, float y,
                                          std::int32_t blood = 80, std::int32_t level = 1,
                                          std::int32_t speed = 50,
                                          protoPB::EPropType hand = protoPB::PropNone) {
    protoPB::RoleInfoInRoom r;
    r.set_idinroom(id);
    r.set_name(name);
    r.set_x(x);
    r.set_y(y);
    r.set_speed(speed);
    r.set_curblood(blood);
    r.set_level(level);
    r.set_curhandprop(hand);
    return r;
}

inline protoPB::OperatePackage MoveEcho(std::int32_t role, EDirection d, float x, float y,
                                        float speed = 50.0f) {
    protoPB::OpMove m;
    m.set_direction(static_cast<std::int32_t>(d));
    m.set_speed(speed);
    m.set_x(x);
    m.set_y(y);
    protoPB::OperatePackage op;
    op.set_optype(protoPB::Move);
    op.set_oprole(role);
    // The move travels as bytes inside the operation, the same two layers that MoveReports
    // unpacks.
    op.set_data(m.SerializeAsString());
    return op;
}

// The object, or the test stops: a missing one is a layout fault.
template <class T>
T& Must(T* p) {
    if (p == nullptr) throw std::runtime_error("missing match object");
    return *p;
}

// A match scene on the simulated clock over the shipped content, with the
// session hub present but not connected: what the match sends stays in the
// hub's send queue, and server messages go straight to its dispatcher.
class MatchTest : public testing::Test {
  protected:
    // Settings, the game type and the fixed step are static state, so they are set for each test
    // instead of being inherited from the one before. They are in place before a scene is loaded.
    MatchTest() {
        Settings::Current() = Settings{};
        SessionFrontend::InstallWithModules(harness_.engine());
        Global::Instance().InitGlobalData();
        GameScene::GameType = protoPB::GTSolo;
        engine::Time::SetFixedDeltaTime(kFrame);
    }
    ~MatchTest() override {
        ClientHooks::Reset();
        GameScene::GameType = protoPB::GTNone;
    }

    Client& MakeClient(std::int32_t idInRoom) {
        engine::GameObject& go = engine::GameObject::Create("Client");
        client_ = &go.AddComponent<Client>();
        // Set before the step below, the first frame this component takes part in.
        client_->discoverOnStart = false;
        client_->SetRoleID(idInRoom);
        harness_.Step(kFrame);
        return *client_;
    }

    // Loads the scene and runs the frame in which the hub starts.
    GameScene& EnterMatch(const char* scene = "GameScene", std::int32_t idInRoom = 1) {
        // A client that is already there keeps its id, and idInRoom is then ignored. Setting
        // client_ to null first gets a new one.
        if (client_ == nullptr) MakeClient(idInRoom);
        harness_.LoadScene(scene);
        harness_.Step(kFrame);
        GameScene* hub = engine::GameObject::FindObjectOfType<GameScene>();
        EXPECT_NE(hub, nullptr);
        return *hub;
    }

    void Deliver(protoPB::EClientMsg code, const std::vector<std::uint8_t>& body) {
        client_->cmdNotify->DoCallBack(Package(static_cast<std::int16_t>(code), body));
    }
    // A game event from the server, as the match's event channel carries it.
    void Event(protoPB::EGameEvent type, const google::protobuf::MessageLite& data) {
        protoPB::GameEventPackage pkg;
        pkg.set_eventtype(type);
        pkg.set_data(data.SerializeAsString());
        Deliver(protoPB::GameEvent, Bytes(pkg));
    }

    void MapReply(const std::vector<protoPB::RoleInfoInRoom>& roles) {
        protoPB::MapInfoResponse map;
        for (const auto& r : roles) *map.add_roleinfolist() = r;
        Deliver(protoPB::MapPropInfos, Bytes(map));
    }

    // Every package the match has sent under `code` since the last call, in order.
    std::vector<Package> Sent(protoPB::EClientMsg code) {
        std::vector<Package> out;
        for (const Package& p : client_->SendPackageQueue) {
            if (p.GetCmd() == static_cast<std::int16_t>(code)) out.push_back(p);
        }
        // Packages under other codes go too, so a test cannot read two kinds sent in the same
        // stretch with two calls.
        client_->SendPackageQueue.clear();
        return out;
    }

    // The move reports sent since the last call.
    std::vector<protoPB::OpMove> MoveReports() {
        std::vector<protoPB::OpMove> out;
        for (const Package& p : Sent(protoPB::ReqOperate)) {
            protoPB::OperatePackage op;
            op.ParseFromArray(p.GetData().data(), static_cast<int>(p.GetData().size()));
            // Other operations are dropped here for good, since Sent has already emptied the
            // queue.
            if (op.optype() != protoPB::Move) continue;
            protoPB::OpMove m;
            m.ParseFromString(op.data());
            out.push_back(m);
        }
        return out;
    }

    void Step(int frames = 1) { harness_.StepFrames(frames, kFrame); }

    static engine::Vector3 Pos(const Role& r) { return r.transform().position(); }

    // A level-1 profile at 80 blood whose bag holds two healing herbs.
    static void StoreHerbProfile() {
        protoPB::RoleData profile;
        profile.set_level(1);
        profile.set_blood(80);
        protoPB::BagData bag;
        (*bag.mutable_props())[protoPB::ZhiXueCao].set_proptype(protoPB::ZhiXueCao);
        (*bag.mutable_props())[protoPB::ZhiXueCao].set_count(2);
        profile.set_bag(bag.SerializeAsString());
        Global::Instance().InitRoleInfos(profile);
    }

    engine::TestHarness harness_;
    // Not owned here; null until MakeClient runs.
    Client* client_ = nullptr;
};

}  // namespace matchtest

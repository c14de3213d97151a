/*
 * Lets a test call the lobby and the match as plain objects. Join makes a peer and its player
 * record, and Ask offers a package to the lobby first and to the match if the lobby declines it.
 * What they send back gathers in the peer's got list, where the Take methods remove what they
 * return, so a later look sees just what came since. Lobby, match and tests share the one world_,
 * which is why a test can also check rooms and stored profiles directly. Time moves when the test
 * calls Tick.
 */
#pragma once

// The stand-in's lobby and match driven without a network, on a clock the test
// sets: fake peers record what the features send them.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "protocol/MessageCodes.h"
#include "protocol/OrderedMaps.h"
#include "tools/standin/lib/StandinLobby.h"
#include "tools/standin/lib/StandinMatch.h"

namespace standintest {

// A stored profile whose bag holds these props, in this order.
inline protoPB::RoleData Holding(std::initializer_list<std::pair<protoPB::EPropType, int>> props,
                                 int level = 1, int exp = 0, int coin = 0) {
    protoPB::RoleData profile;
    profile.set_level(level);
    profile.set_exp(exp);
    profile.set_coin(coin);
    OrderedBag bag;
    for (const auto& [type, count] : props) {
        protoPB::PropItem item;
        item.set_proptype(type);
        item.set_count(count);
        bag.Props.Set(type, item);
    }
    // The profile keeps the bag as bytes, so it is packed once all props are in; a prop set after
    // this would not reach the profile.
    profile.set_bag(ToByteString(bag));
    return profile;
}

struct FakePeer : StandinPeer {
    std::vector<Package> got;
    std::function<void(protoPB::EClientMsg, const std::vector<std::uint8_t>&)> onReply;

    void Reply(protoPB::EClientMsg cmd, std::vector<std::uint8_t> body) override {
        // The callback runs before the body is moved into got. In the other order it would be
        // handed an emptied vector. While it runs, this reply is not yet in got.
        if (onReply) onReply(cmd, body);
        got.emplace_back(static_cast<std::int16_t>(cmd), std::move(body));
    }
    void Close() override {}

    // Takes every package under `cmd` out of what was got.
    std::vector<Package> Take(protoPB::EClientMsg cmd) {
        std::vector<Package> out;
        std::vector<Package> rest;
        // Both lists keep the order of arrival, and what is not taken stays for a later call.
        for (auto& p : got) (p.GetCmd() == static_cast<std::int16_t>(cmd) ? out : rest).push_back(p);
        got = rest;
        return out;
    }
    // Takes the game events of one type, as their inner messages.
    template <class M>
    std::vector<M> TakeEvents(protoPB::EGameEvent type) {
        std::vector<M> out;
        std::vector<Package> rest;
        for (auto& p : got) {
            protoPB::GameEventPackage event;
            // The code is checked first, so other packages are not parsed as events. One that does
            // not parse, or is of another type, stays in got.
            if (p.GetCmd() == protoPB::GameEvent &&
                event.ParseFromArray(p.GetData().data(), static_cast<int>(p.GetData().size())) &&
                event.eventtype() == type) {
                M m;
                EXPECT_TRUE(m.ParseFromString(event.data()));
                out.push_back(m);
            } else {
                rest.push_back(p);
            }
        }
        got = rest;
        return out;
    }
    // Takes the operation echoes of one type.
    std::vector<protoPB::OperatePackage> TakeOps(protoPB::EOpType type) {
        std::vector<protoPB::OperatePackage> out;
        std::vector<Package> rest;
        for (auto& p : got) {
            protoPB::OperatePackage op;
            if (p.GetCmd() == protoPB::ReqOperate &&
                op.ParseFromArray(p.GetData().data(), static_cast<int>(p.GetData().size())) &&
                op.optype() == type) {
                out.push_back(op);
            } else {
                rest.push_back(p);
            }
        }
        got = rest;
        return out;
    }
};

template <class M>
M Body(const Package& p) {
    M m;
    // EXPECT and not ASSERT, because gtest's ASSERT macros need a function that returns void.
    // After a failed parse the test goes on with whatever was read.
    EXPECT_TRUE(m.ParseFromArray(p.GetData().data(), static_cast<int>(p.GetData().size())));
    return m;
}

template <class M>
M Inner(const protoPB::OperatePackage& op) {
    M m;
    EXPECT_TRUE(m.ParseFromString(op.data()));
    return m;
}

// A lobby with one seeded room of each kind (duel 2 seats, cave 4) and a match
// on the shipped tables, both on the test's clock.
class StandinRoomTest : public testing::Test {
  protected:
    static constexpr std::int32_t kDuel = 1;
    static constexpr std::int32_t kCave = 2;

    StandinRoomTest()
        : lobby_({protoPB::GTSolo, protoPB::GTCave}, [](protoPB::EGameType type) {
              return type == protoPB::GTSolo ? 2 : type == protoPB::GTCave ? 4 : 0;
          }) {}

    static StandinMatch::Options WithWalker() {
        StandinMatch::Options options;
        options.scriptedWalker = true;
        return options;
    }
    StandinMatch& Match(StandinMatch::Options options = {}) {
        // The seats always come from this fixture's lobby, whatever the caller passed in. A second
        // call replaces the match, and a reference to the first one then dangles.
        options.seats = &lobby_;
        match_ = std::make_unique<StandinMatch>(std::move(options));
        return *match_;
    }
    FakePeer& Join(const std::string& name, protoPB::RoleData profile = {}) {
        // Peers are held by pointer so that the references given out here, and the pointers in
        // world_.peers, stay valid when the vector grows.
        auto& peer = *peers_.emplace_back(std::make_unique<FakePeer>());
        peer.cookie = "c-" + name;
        // The count is read after the peer is added, so the first Join, say of "ann", gets
        // connection 1 and cookie "c-ann".
        peer.connection = static_cast<int>(peers_.size());
        world_.players[peer.cookie] = {name, std::move(profile)};
        world_.peers.push_back(&peer);
        return peer;
    }
    void Ask(FakePeer& peer, protoPB::EClientMsg cmd, std::vector<std::uint8_t> body = {}) {
        const Package package(static_cast<std::int16_t>(cmd), std::move(body));
        // With no match made, a package the lobby declines is dropped without a reply.
        if (!lobby_.Answer(world_, peer, package) && match_) match_->Answer(world_, peer, package);
    }
    void Enter(FakePeer& peer, std::int32_t room) { Ask(peer, protoPB::IntoRoomByID, MakeRoomIdBody(room)); }
    // Enters and asks for the map; the map reply is taken.
    protoPB::MapInfoResponse Play(FakePeer& peer, std::int32_t room) {
        if (peer.roomId != room) Enter(peer, room);
        Ask(peer, protoPB::MapPropInfos);
        const auto maps = peer.Take(protoPB::MapPropInfos);
        EXPECT_EQ(maps.size(), 1u);
        // An empty list has already failed the check above; the blank reply just keeps back() from
        // being called on it.
        return maps.empty() ? protoPB::MapInfoResponse{} : Body<protoPB::MapInfoResponse>(maps.back());
    }
    void Tick(double now) {
        lobby_.Tick(world_, now);
        if (match_) match_->Tick(world_, now);
    }
    void Operate(FakePeer& peer, protoPB::EOpType type, const google::protobuf::MessageLite& inner) {
        // Two layers: the inner message becomes the data of the operation, which becomes the body
        // of the package. TakeOps and Inner undo them in turn.
        protoPB::OperatePackage op;
        op.set_optype(type);
        op.set_data(inner.SerializeAsString());
        Ask(peer, protoPB::ReqOperate, standin::Bytes(op));
    }
    StandinRoomMatch& RoomMatch(std::int32_t room) { return world_.rooms.at(room).match; }
    std::int64_t StoredProp(const FakePeer& peer, std::int32_t type) {
        // Reads the stored profile, not what the peer was sent. A prop that is not in the bag
        // counts as 0, while a cookie that never joined makes at() throw.
        const OrderedBag bag = ParseOrderedBag(world_.players.at(peer.cookie).profile.bag());
        const auto* item = bag.Props.Find(type);
        return item ? item->count() : 0;
    }

    StandinWorld world_;
    StandinLobby lobby_;
    // Declared after lobby_, which it points to through its options, so it is destroyed first.
    std::unique_ptr<StandinMatch> match_;
    std::vector<std::unique_ptr<FakePeer>> peers_;
};

}  // namespace standintest

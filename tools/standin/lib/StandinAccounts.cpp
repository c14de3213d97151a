/*
 * Takes a connected client to a player the other features can find. Registration stores a new
 * profile in `world.players` under a fresh cookie; login looks that cookie up and writes it to the
 * peer, and from then on `StandinWorld::PlayerOf` finds the player. Registering does not log in,
 * so the client has to send the cookie back. Other codes return false and go to the next feature.
 */
#include "tools/standin/lib/StandinAccounts.h"

#include <random>

using standin::Bytes;
using standin::Parse;

namespace {

// One player a name: the lobby and the match tell players apart by it.
bool NameTaken(const StandinWorld& world, const std::string& name) {
    for (const auto& [cookie, player] : world.players) {
        if (player.name == name) return true;
    }
    return false;
}

}  // namespace

std::string StandinAccounts::FreshCookie() {
    static std::mt19937_64 random{std::random_device{}()};
    constexpr const char* kHex = "0123456789abcdef";
    std::string cookie;
    // Each draw gives its low four bits: a value ending in 0xA7 adds '7'. The cookie is 32 hex
    // digits.
    for (int i = 0; i < 32; ++i) cookie += kHex[random() & 0xF];
    return cookie;
}

protoPB::RoleData StandinAccounts::NewProfile() {
    protoPB::RoleData role;
    role.set_exp(0);
    role.set_level(1);
    role.set_coin(1000);
    role.set_blood(100);
    role.set_cube(10);
    protoPB::BagData bag;
    (*bag.mutable_props())[protoPB::Sword].set_proptype(protoPB::Sword);
    (*bag.mutable_props())[protoPB::Sword].set_count(3);
    (*bag.mutable_props())[protoPB::JinChuangYao].set_proptype(protoPB::JinChuangYao);
    (*bag.mutable_props())[protoPB::JinChuangYao].set_count(2);
    (*bag.mutable_materials())[protoPB::YellowPaper].set_type(protoPB::YellowPaper);
    (*bag.mutable_materials())[protoPB::YellowPaper].set_count(5);
    // The profile holds the bag as serialized bytes, so changes to `bag` after this would not
    // reach it.
    role.set_bag(bag.SerializeAsString());
    return role;
}

bool StandinAccounts::Answer(StandinWorld& world, StandinPeer& peer, const Package& package) {
    switch (package.GetCmd()) {
        case protoPB::CheckVersion: {
            protoPB::CheckViersionRes res;
            res.set_ischeck(!rejectVersion_());
            peer.Reply(protoPB::CheckVersion, Bytes(res));
            return true;
        }
        case protoPB::ReqRegister: {
            protoPB::RequestRegister req;
            protoPB::ResponseRegister res;
            // An unreadable request, an empty name and a taken one end alike: an error, no cookie,
            // nothing stored.
            if (!Parse(req, package) || req.rolename().empty() || NameTaken(world, req.rolename())) {
                res.set_error(protoPB::SE_RegisterFailed);
            } else {
                const std::string cookie = FreshCookie();
                world.players[cookie] = {req.rolename(), NewProfile()};
                res.set_cookie(cookie);
                res.set_error(protoPB::SE_NoneErr);
            }
            peer.Reply(protoPB::ReqRegister, Bytes(res));
            return true;
        }
        case protoPB::ReqLogin: {
            protoPB::RequestLogin req;
            protoPB::LoginResponse res;
            // Tested with `contains` because `operator[]` below would add an empty player for an
            // unknown cookie. A failed login leaves the peer's cookie as it was.
            const bool known = Parse(req, package) && world.players.contains(req.cookie());
            res.set_state(known);
            if (known) {
                peer.cookie = req.cookie();
                *res.mutable_roleinfo() = world.players[req.cookie()].profile;
            }
            peer.Reply(protoPB::ReqLogin, Bytes(res));
            return true;
        }
        case protoPB::Ping:
            peer.Reply(protoPB::Ping, {});
            return true;
        default:
            return false;
    }
}

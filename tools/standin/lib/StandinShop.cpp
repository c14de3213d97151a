/*
 * Handles three kinds of client request against a player's stored profile: purchases, crafting and
 * debug commands. Answer picks out the request and finds the player behind the peer, then hands
 * the profile to Buy, Make or Debug. Buy and Make load the tables before looking anything up, and
 * finish their checks before the first write, so a refusal leaves the profile as it was.
 */
#include "tools/standin/lib/StandinShop.h"

#include "tools/standin/lib/StandinBag.h"

using standin::Bytes;
using standin::Parse;

protoPB::EServerError StandinShop::Buy(protoPB::RoleData& profile, const protoPB::MallBuyRequest& req) {
    LoadTables();
    const auto item = mall_.GetMallItem(req.tag(), req.produceid());
    // A count below 1 must be refused here: the cost would turn negative and the purchase would
    // add coins.
    if (!item || req.count() <= 0 || item->pricevalue() <= 0) return protoPB::SE_UnKownError;
    const std::int32_t prop = MallCfgData::GetSubType(*item);
    if (prop < 0) return protoPB::SE_UnKownError;  // the shop sells props only
    // Multiplied in 64 bits: 50000 coins times 50000 pieces is 2.5 billion, more than 32 bits
    // hold. Once the cost is known to be within the player's coins, the remainder fits again.
    const std::int64_t cost = std::int64_t{item->pricevalue()} * req.count();
    if (cost > profile.coin()) return protoPB::SE_MoneyNotEnough;
    profile.set_coin(static_cast<std::int32_t>(profile.coin() - cost));
    StandinBag(profile).AddProp(prop, req.count());
    return protoPB::SE_NoneErr;
}

protoPB::EServerError StandinShop::Make(protoPB::RoleData& profile, const protoPB::MakePropRequest& req) {
    LoadTables();
    const auto formula = recipes_.GetFormual(req.prop());
    if (!formula || req.count() <= 0) return protoPB::SE_UnKownError;
    StandinBag bag(profile);
    for (const auto& need : formula->materials()) {
        // A need of zero or less refuses the whole recipe, since the negated amount below would
        // hand out material.
        if (need.count() <= 0) return protoPB::SE_UnKownError;
        if (bag.Material(need.type()) < std::int64_t{need.count()} * req.count())
            return protoPB::SE_MaterialNotEnough;
    }
    // Taking starts only after every material has passed, so a shortage in the last one costs
    // nothing. Three per piece and four pieces make a change of -12.
    for (const auto& need : formula->materials())
        bag.AddMaterial(need.type(), -std::int64_t{need.count()} * req.count());
    bag.AddProp(req.prop(), req.count());
    return protoPB::SE_NoneErr;
}

bool StandinShop::Debug(protoPB::RoleData& profile, const protoPB::DebugRequest& req) {
    if (req.cmd() == "AddMaterial" && req.has_material() && req.material().type() != protoPB::MaterialNone) {
        StandinBag(profile).AddMaterial(req.material().type(), req.material().count());
        return true;
    }
    if (req.cmd() == "AddProp" && req.has_prop() && req.prop().proptype() != protoPB::PropNone) {
        StandinBag(profile).AddProp(req.prop().proptype(), req.prop().count());
        return true;
    }
    // Zero counts as a missing amount, while a negative one takes coins away. The sum is formed in
    // 64 bits, so it cannot overflow before Clamped receives it.
    if (req.cmd() == "AddCoin" && req.intval() != 0) {
        profile.set_coin(StandinBag::Clamped(std::int64_t{profile.coin()} + req.intval()));
        return true;
    }
    return false;
}

void StandinShop::LoadTables() {
    if (loaded_) return;
    // Set before the reading, so there is one attempt only; later requests work with whatever it
    // gave.
    loaded_ = true;
    const ConfigReader read = tables_ ? tables_() : ConfigReader{};
    mall_ = MallCfgData("Config/", read);
    recipes_ = PropMakeCfg("Config/", read);
}

bool StandinShop::Answer(StandinWorld& world, StandinPeer& peer, const Package& package) {
    const auto cmd = package.GetCmd();
    if (cmd != protoPB::MallRequest && cmd != protoPB::MakeProp && cmd != protoPB::Debug) return false;
    StandinWorld::Player* player = world.PlayerOf(peer);
    switch (cmd) {
        case protoPB::MallRequest: {
            protoPB::MallBuyRequest req;
            protoPB::MallBuyResponse res;
            // The refusal is set first, so an unreadable request or a peer without a player still
            // gets an answer.
            res.set_err(protoPB::SE_UnKownError);
            if (Parse(req, package) && player != nullptr) res.set_err(Buy(player->profile, req));
            res.set_tag(req.tag());
            res.set_productid(req.produceid());
            res.set_count(req.count());
            peer.Reply(protoPB::MallRequest, Bytes(res));
            return true;
        }
        case protoPB::MakeProp: {
            protoPB::MakePropRequest req;
            protoPB::MakePropResponse res;
            res.set_error(protoPB::SE_UnKownError);
            if (Parse(req, package) && player != nullptr) res.set_error(Make(player->profile, req));
            res.set_prop(req.prop());
            res.set_count(req.count());
            peer.Reply(protoPB::MakeProp, Bytes(res));
            return true;
        }
        case protoPB::Debug: {
            // The client handles no reply: the change shows at the next login.
            protoPB::DebugRequest req;
            // Without a player the command is dropped, yet the package still counts as handled.
            if (Parse(req, package) && player != nullptr) Debug(player->profile, req);
            return true;
        }
        default:
            return false;
    }
}

/*
 * Receives purchase and craft replies, applies them to the profile, then passes the reply and the
 * verdict to the view that is currently shown, if there is one. Ensure puts the component on the
 * client's object and Take registers both callbacks, which OnDestroy removes. The profile changes
 * before the view runs, so a panel that redraws from it sees the new state. Both apply functions
 * finish their checks before the first change, so a rejected reply changes nothing.
 */
#include "shop/MallReplies.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

#include "data/Global.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Log.h"
#include "net/Client.h"
#include "protocol/EnumText.h"

namespace {

constexpr std::int64_t kMaxCount = std::numeric_limits<std::int32_t>::max();

// Brings a 64-bit product into the range 0 to 2147483647: 5000000000 becomes 2147483647, and a
// negative product becomes 0, so a cost never turns into a gain.
std::int32_t Clamped(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, 0, kMaxCount));
}

template <class Message>
bool Parse(const Package& pkg, Message& out, const char* code) {
    if (out.ParseFromArray(pkg.GetData().data(), static_cast<int>(pkg.GetData().size()))) return true;
    engine::Log::Error(std::string(code) + " reply does not parse");
    return false;
}

}  // namespace

MallReplies* MallReplies::Ensure() {
    Client* client = Client::GetInstance();
    if (client == nullptr) return nullptr;
    // Returning the existing component keeps the callbacks from being registered a second time.
    if (auto* found = client->GetComponent<MallReplies>()) return found;
    auto& replies = client->gameObject().AddComponent<MallReplies>();
    replies.Take(*client);
    return &replies;
}

// Takes both replies or neither. client_ is set only once both registrations succeed, so after a
// failure OnDestroy finds it null and does not remove callbacks that are not this component's.
void MallReplies::Take(Client& client) {
    try {
        // The callbacks hold a raw this, so they must be unregistered before the component goes
        // away.
        client.cmdNotify->RegisterCallBack(protoPB::MallRequest, [this](const Package& p) { OnPurchase(p); });
    } catch (const std::invalid_argument& e) {
        engine::Log::Error(std::string("shop replies not taken: ") + e.what());
        return;
    }
    try {
        client.cmdNotify->RegisterCallBack(protoPB::MakeProp, [this](const Package& p) { OnCraft(p); });
    } catch (const std::invalid_argument& e) {
        // Undoes the first registration, since the second one failed.
        client.cmdNotify->UnRegisterCallBack(protoPB::MallRequest);
        engine::Log::Error(std::string("shop replies not taken: ") + e.what());
        return;
    }
    client_ = &client;
}

void MallReplies::OnDestroy() {
    // Only the hub they were taken from: a new hub's table is not ours.
    Client* client = client_.Get();
    if (client == nullptr || !client->cmdNotify) return;
    client->cmdNotify->UnRegisterCallBack(protoPB::MallRequest);
    client->cmdNotify->UnRegisterCallBack(protoPB::MakeProp);
    client_ = nullptr;
}

// A later call replaces the earlier view whoever owned it. The owner pointer is only compared,
// never dereferenced.
void MallReplies::Show(const void* owner, View<protoPB::MallBuyResponse> view) {
    purchase_ = {owner, std::move(view)};
}

void MallReplies::Show(const void* owner, View<protoPB::MakePropResponse> view) {
    craft_ = {owner, std::move(view)};
}

// If panel B has replaced panel A's view, a late Release from A matches nothing and B's view
// stays.
void MallReplies::Release(const void* owner) {
    if (purchase_.owner == owner) purchase_ = {};
    if (craft_.owner == owner) craft_ = {};
}

bool MallReplies::IsShown(protoPB::EClientMsg code) const {
    if (code == protoPB::MallRequest) return static_cast<bool>(purchase_.view);
    if (code == protoPB::MakeProp) return static_cast<bool>(craft_.view);
    return false;
}

void MallReplies::OnPurchase(const Package& pkg) {
    protoPB::MallBuyResponse res;
    const bool parsed = Parse(pkg, res, "MallRequest");
    // An unreadable reply skips the profile but still reaches the view with accepted false, so an
    // open panel learns that its request has ended.
    const bool accepted = parsed && ApplyPurchase(res);
    // Copied: the view may close its panel.
    if (const auto view = purchase_.view) view(res, accepted);
}

void MallReplies::OnCraft(const Package& pkg) {
    protoPB::MakePropResponse res;
    const bool parsed = Parse(pkg, res, "MakeProp");
    // After a failed parse the error field may still read as SE_NoneErr; setting it keeps the view
    // from showing a success.
    if (!parsed) res.set_error(protoPB::SE_UnKownError);
    const bool accepted = parsed && ApplyCraft(res);
    if (const auto view = craft_.view) view(res, accepted);
}

bool MallReplies::ApplyPurchase(const protoPB::MallBuyResponse& res) {
    if (res.err() != protoPB::SE_NoneErr) return false;
    if (res.count() <= 0) {
        // A negative count would take props and give coins back.
        engine::Log::Error("MallRequest reply with count " + std::to_string(res.count()) + " ignored");
        return false;
    }
    // The price and type come from the client's own shop table, looked up by the reply's tag and
    // product id; a product not found there changes nothing.
    const auto item = Global::Instance().MallCfg.GetMallItem(res.tag(), res.productid());
    if (!item) return false;
    // A material product has nothing of the profile to change.
    if (item->producttype() != protoPB::ProduceProp) return true;
    const std::int32_t prop = MallCfgData::GetSubType(*item);
    const auto& role = Global::Instance().RoleInfo;
    if (prop <= protoPB::PropNone || !role) {
        engine::Log::Error("MallRequest reply for product " + std::to_string(res.productid()) +
                           (role ? " that names no prop" : " without a profile") + ": nothing applied");
        return false;
    }
    role->AddProp(prop, res.count());
    // The count is widened before multiplying: 70000 items at 40000 make 2800000000, which 32 bits
    // cannot hold. Clamped then limits the cost to 2147483647.
    role->CostCoin(Clamped(std::int64_t{res.count()} * item->pricevalue()));
    return true;
}

bool MallReplies::ApplyCraft(const protoPB::MakePropResponse& res) {
    if (res.error() != protoPB::SE_NoneErr) {
        engine::Log::Error("MakeProp Res:" + EnumName(res.error()));
        return false;
    }
    if (res.count() <= 0) {
        // A negative count would take the prop and give materials back.
        engine::Log::Error("MakeProp reply with count " + std::to_string(res.count()) + " ignored");
        return false;
    }
    auto& global = Global::Instance();
    // Checked before AddProp, so an unknown prop or an absent profile cannot leave a craft half
    // applied.
    if (!global.PropCfg.GetPropItem(res.prop()) || !global.RoleInfo) {
        engine::Log::Error("MakeProp reply for prop " + std::to_string(res.prop()) +
                           (global.RoleInfo ? " this client has no record of" : " without a profile") +
                           ": nothing applied");
        return false;
    }
    global.RoleInfo->AddProp(res.prop(), res.count());
    // A prop the crafting table does not know takes nothing.
    if (const auto formula = global.PropMakeData.GetFormual(res.prop())) {
        // The formula is per prop made: a need of 3 with a reply count of 4 takes 12 of that
        // material.
        for (const auto& need : formula->materials())
            global.RoleInfo->SubMaterial(need.type(), Clamped(std::int64_t{need.count()} * res.count()));
    }
    return true;
}

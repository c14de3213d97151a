#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "net/Package.h"
#include "protocol/protoPB.pb.h"

class Client;

// The shop scene's two replies, purchases and crafts, applied to the profile
// whether or not a panel is open: the server has taken the coins or the
// materials either way. It lives on the session hub's object, so a reply that
// comes after its panel closed, or after the scene ended, still lands; the open
// panel only shows it (bag, coins, toast).
class MallReplies final : public engine::Component {
  public:
    // accepted: a success that the profile followed (or, for a material
    // product, one there is nothing to apply for).
    template <class Response>
    using View = std::function<void(const Response&, bool accepted)>;

    // The session's one instance, made on the hub's object when missing; null
    // without a hub.
    static MallReplies* Ensure();

    // The open panel's part; `owner` tags it, so a panel that goes late clears
    // only its own.
    void Show(const void* owner, View<protoPB::MallBuyResponse> view);
    void Show(const void* owner, View<protoPB::MakePropResponse> view);
    void Release(const void* owner);
    bool IsShown(protoPB::EClientMsg code) const;

    // The profile's side of each reply; false when nothing was accepted (the
    // reason is logged unless the server refused).
    static bool ApplyPurchase(const protoPB::MallBuyResponse& res);
    static bool ApplyCraft(const protoPB::MakePropResponse& res);

    void OnDestroy() override;

  private:
    template <class Response>
    struct Slot {
        const void* owner = nullptr;
        View<Response> view;
    };

    void Take(Client& client);
    void OnPurchase(const Package& pkg);
    void OnCraft(const Package& pkg);

    engine::Handle<Client> client_;
    Slot<protoPB::MallBuyResponse> purchase_;
    Slot<protoPB::MakePropResponse> craft_;
};

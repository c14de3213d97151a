// What the window programs that play the game's scenes share beyond input:
// their command line, the box root of a match, a bag for a stored profile and
// the login.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/Global.h"
#include "engine/backends/sdl/SdlRuntime.h"
#include "net/Client.h"
#include "protocol/OrderedMaps.h"
#include "protocol/protoPB.pb.h"

namespace windowtest {

constexpr int kSkip = 77;

// "--out DIR" into `out`; none when the program goes on. Otherwise the exit
// code: "--probe" answers 0 or kSkip (no display), a missing DIR 2.
inline std::optional<int> ReadOutDir(int argc, char** argv, const char* program, std::filesystem::path& out) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--probe") return engine::sdl::SdlRuntime::Start() != nullptr ? 0 : kSkip;
        if (arg == "--out" && i + 1 < argc) out = argv[++i];
    }
    if (!out.empty()) return std::nullopt;
    std::fprintf(stderr, "usage: %s --out DIR | --probe\n", program);
    return 2;
}

// The persistent root of boxes, notices, toasts and the result box with its mask.
inline constexpr const char* kMatchBoxRoot = R"({"name": "MsgBoxManager",
  "components": [{"type": "RectTransform"}, {"type": "Canvas", "fields": {"sortingOrder": 10, "referenceResolution": [1280, 720]}},
    {"type": "MsgBoxManager", "fields": {"msgBoxPrefab": "Prefab/UI/MsgBox/MsgBox",
      "resultBoxPrefab": "Prefab/UI/MsgBox/ResultBox", "eventSystemPrefab": "Prefab/UI/EventSystem", "Mask": "Mask"}}],
  "children": [
    {"name": "Mask", "active": false, "components": [
      {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
      {"type": "Image", "fields": {"color": [0, 0, 0, 0.55]}}]}]})";

// A stored bag holding these props, for RoleData.Bag.
inline std::string PropBag(std::initializer_list<std::pair<protoPB::EPropType, int>> props) {
    OrderedBag bag;
    for (auto [type, count] : props) {
        protoPB::PropItem p;
        p.set_proptype(type);
        p.set_count(count);
        bag.Props.Set(type, p);
    }
    return ToByteString(bag);
}

// The version check skipped and the login answered by hand, for programs
// without the entry scene: the profile arrives in Global.
inline void LogInByHand(Client& client, std::uint16_t port, const std::string& cookie) {
    client.cmdNotify->UnRegisterCallBack(protoPB::CheckVersion);
    client.cmdNotify->RegisterCallBack(protoPB::ReqLogin, [](const Package& pkg) {
        protoPB::LoginResponse res;
        res.ParseFromArray(pkg.GetData().data(), static_cast<int>(pkg.GetData().size()));
        if (res.state()) Global::Instance().InitRoleInfos(res.roleinfo());
    });
    client.net->Connect("127.0.0.1", port);
    protoPB::RequestLogin login;
    login.set_cookie(cookie);
    const std::string bytes = login.SerializeAsString();
    client.Send(Package(protoPB::ReqLogin, std::vector<std::uint8_t>(bytes.begin(), bytes.end())));
}

}  // namespace windowtest

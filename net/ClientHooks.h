#pragma once

#include <functional>
#include <string>

namespace protoPB {
class RoleData;
}

// What the session needs from the layers above the network (boxes, sounds,
// game data). The front end fills these in when it registers its types, so
// the network library links without it; an empty hook is a no-op.
struct ClientHooks {
    using OkAction = std::function<void()>;
    using InfoBox = std::function<void(const std::string& title, const std::string& content, OkAction onOk)>;

    // An Info message box; onOk may be empty.
    static inline InfoBox ShowInfoBox;
    // An interface sound by its ESound value.
    static inline std::function<void(int sound)> UIPlay;
    // Loads every configuration table and the registry again.
    static inline std::function<void()> InitGlobalData;
    // Builds the player's profile; throws when the record cannot be read.
    static inline std::function<void(const protoPB::RoleData&)> InitRoleInfos;

    static void ShowInfo(const std::string& title, const std::string& content, OkAction onOk = {});
    static void Reset();
};

#pragma once

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>

#include <unistd.h>

#include <google/protobuf/text_format.h>

#include "data/ConfigStore.h"
#include "data/Global.h"
#include "engine/core/Resources.h"
#include "protocol/protoPB.pb.h"

namespace lobbytest {

inline std::filesystem::path Fixture(const std::string& relative) {
    return std::filesystem::path(KORVANE_TEST_DATA) / "lobby" / relative;
}

// The binary table of a text fixture under tests/fixtures/lobby/tables.
template <class M>
std::string EncodeTable(const std::string& name) {
    std::ifstream in(Fixture("tables/" + name + ".txtpb"));
    std::stringstream text;
    text << in.rdbuf();
    M message;
    if (!google::protobuf::TextFormat::ParseFromString(text.str(), &message))
        throw std::runtime_error("bad table fixture " + name);
    return message.SerializeAsString();
}

// The shipped assets with the entry, login, register, lobby and loading
// scenes, and the match and shop scenes replaced by the small fixtures of
// tests/fixtures/lobby/Scenes (less any named in `without`), in a folder of
// links that lives as long as this object.
class LobbyAssets {
  public:
    explicit LobbyAssets(const std::set<std::string>& without = {}) {
        namespace fs = std::filesystem;
        const fs::path shipped = engine::Resources::Root();
        root_ = fs::temp_directory_path() /
                ("korvane-lobby-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++));
        fs::remove_all(root_);
        fs::create_directories(root_ / "Scenes");
        for (const auto& entry : fs::directory_iterator(shipped)) {
            if (entry.path().filename() != "Scenes")
                fs::create_symlink(entry.path(), root_ / entry.path().filename());
        }
        for (const char* scene : {"Init", "Login", "Register", "Lobby", "Loading"}) {
            const fs::path file = shipped / "Scenes" / (std::string(scene) + ".json");
            if (!without.contains(scene)) fs::create_symlink(file, root_ / "Scenes" / file.filename());
        }
        for (const auto& entry : fs::directory_iterator(Fixture("Scenes"))) {
            if (!without.contains(entry.path().stem().string()))
                fs::create_symlink(entry.path(), root_ / "Scenes" / entry.path().filename());
        }
    }
    ~LobbyAssets() {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    LobbyAssets(const LobbyAssets&) = delete;
    LobbyAssets& operator=(const LobbyAssets&) = delete;

    const std::filesystem::path& root() const { return root_; }

  private:
    static int& counter() {
        static int n = 0;
        return n;
    }
    std::filesystem::path root_;
};

// A player's profile with a bag in a known order.
inline protoPB::RoleData Profile(std::int32_t level, std::int32_t blood, std::int32_t exp) {
    protoPB::RoleData role;
    role.set_level(level);
    role.set_blood(blood);
    role.set_exp(exp);
    role.set_coin(1234);
    role.set_cube(56);
    protoPB::BagData bag;
    // Keys go on the wire in the order they are added to this text, which the
    // profile keeps; the protobuf map itself has no order, so build the bytes by hand.
    std::string bytes;
    auto add = [&bytes](int field, int key, int count) {
        protoPB::BagData one;
        if (field == 1) {
            auto& p = (*one.mutable_props())[key];
            p.set_proptype(static_cast<protoPB::EPropType>(key));
            p.set_count(count);
        } else {
            auto& m = (*one.mutable_materials())[key];
            m.set_type(static_cast<protoPB::EPropMaterial>(key));
            m.set_count(count);
        }
        bytes += one.SerializeAsString();
    };
    add(1, protoPB::JinChuangYao, 2);
    add(1, protoPB::Sword, 3);
    add(2, protoPB::YellowPaper, 5);
    add(2, protoPB::Cinnabar, 0);
    role.set_bag(bytes);
    return role;
}

// The shipped tables with some replaced, and a profile, for one test; the
// registry gets its shipped tables back and loses the profile afterwards.
class TablesScope {
  public:
    explicit TablesScope(std::map<std::string, std::string> replaced = {}) {
        ConfigReader shipped = ConfigStore::Reader();
        auto table = std::make_shared<std::map<std::string, std::string>>(std::move(replaced));
        Global::Instance().SetConfigReader(
            [shipped, table](std::string_view path) -> std::optional<std::string> {
                if (auto it = table->find(std::string(path)); it != table->end()) return it->second;
                return shipped(path);
            });
        Global::Instance().InitGlobalData();
    }
    ~TablesScope() {
        Global::Instance().RoleInfo.reset();
        Global::Instance().SetConfigReader(ConfigStore::Reader());
        Global::Instance().InitGlobalData();
    }
    TablesScope(const TablesScope&) = delete;
    TablesScope& operator=(const TablesScope&) = delete;

    void LogIn(const protoPB::RoleData& role) { Global::Instance().InitRoleInfos(role); }
};

}  // namespace lobbytest

// Feeds arbitrary bodies to the login scene's reply handler, profile and bag
// parsing included.
#include <cstddef>
#include <cstdint>

#include "data/Global.h"
#include "fuzz/SessionFuzzSupport.h"
#include "net/ClientHooks.h"
#include "net/Login.h"

// One Login serves the whole run, so whatever a reply leaves behind in it or in Global carries
// into later inputs. The profile hook is set before that Login exists, so a profile passed to it
// lands in Global.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    sessionfuzz::Get();
    static Login& scene = []() -> Login& {
        ClientHooks::InitRoleInfos = [](const protoPB::RoleData& role) {
            Global::Instance().InitRoleInfos(role);
        };
        return engine::GameObject::Create("Login").AddComponent<Login>();
    }();
    const Package pkg(static_cast<std::int16_t>(protoPB::ReqLogin),
                      std::vector<std::uint8_t>(data, data + size));
    sessionfuzz::Isolated([&] { scene.OnLogin(pkg); });
    return 0;
}
